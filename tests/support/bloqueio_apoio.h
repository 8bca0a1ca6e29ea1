#pragma once

// Helpers of the block dialog tests: the module in-process on a fresh
// database with the application role enabled, message boxes answered from
// a timer, rows read back from the tables, and the labels list filled.

#include "common/NumEdit.h"
#include "host/ModuleApplication.h"
#include "host/Reconexao.h"
#include "host/U_Datamodule_Library.h"
#include "module/ModuleEntry.h"
#include "platform/db/Query.h"
#include "quality/U_BloqueioProducao.h"
#include "tests/support/ModuleSession.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

#include <atomic>
#include <functional>
#include <memory>
#include <thread>

namespace bloqueio_apoio {

struct Sessao {
    QTemporaryDir dir;
    std::unique_ptr<TestDatabase> banco;
    std::unique_ptr<db::Database> host;
    QStringList erros; // what reached the module's error handler

    void iniciar() {
        QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
        testing::writeSiteSettings(dir);
        banco = std::make_unique<TestDatabase>();
        host = testing::hostSession(*banco, 1);
        habilitarPapel(*host);
        modulo::startup();
        Data_Base().adopt(host->handle());
        ModuleApplication::instance()->setExceptionHandler(
            [this](const std::exception& e) { erros << QString::fromUtf8(e.what()); });
    }

    // A second station of the same user (or of the one named), with the role
    // enabled.
    std::unique_ptr<db::Database> outraEstacao(const QString& usuario = {}) const {
        auto outra = testing::hostSession(*banco, 1, usuario);
        habilitarPapel(*outra);
        return outra;
    }

    static void habilitarPapel(db::Database& base) {
        db::Query q(base);
        q.setSqlText("SELECT NORDA.HABILITA_PAPEL(:papel, :senha) FROM DUAL");
        q.param("papel").setText(TestDatabase::state("CQ_ROLE_NAME"));
        q.param("senha").setText(TestDatabase::state("CQ_ROLE_PASSWORD"));
        q.open();
    }
};

// The first row of a statement on a connection, each column as text.
inline QStringList linha(db::Database& base, const QString& sql) {
    db::Query q(base);
    q.setSqlText(sql);
    q.open();
    QStringList r;
    if (q.isEmpty())
        return r;
    for (int c = 0; c < q.fieldCount(); ++c)
        r << q.text(0, c);
    return r;
}

inline int numero(db::Database& base, const QString& sql) {
    return testing::scalar(base, sql);
}

// What a user reads after the connection broke under a write and was
// connected again: the offer, its confirmation, then whether it was stored.
inline const QString ConexaoRestabelecida =
    QStringLiteral("Conexão com o banco de dados restabelecida.");
inline const QString QuedaComGravacao =
    QStringLiteral("A conexão com o banco de dados caiu durante a gravação, mas a operação foi "
                   "concluída: os dados estão gravados.");
inline const QString QuedaSemGravacao =
    QStringLiteral("A conexão com o banco de dados caiu antes de a operação ser concluída: nada "
                   "foi gravado. Tente novamente.");

// What the next modal window gets: its text and the button to press.
struct Resposta {
    QString texto;
    QStringList textos; // every box's text, in order (texto is the last one's)
    QString titulo;
    QMessageBox::Icon icone = QMessageBox::NoIcon;
    bool vista = false;
};

// Runs `acao`; a message box it opens is answered with `botao` (the
// default button when NoButton) and its text kept. Any other modal window
// goes to `outra`, or is closed. Nothing is left waiting after `acao`.
inline Resposta responder(const std::function<void()>& acao,
                          QMessageBox::StandardButton botao = QMessageBox::NoButton,
                          std::function<void(QWidget*)> outra = {}) {
    Resposta r;
    QPointer<QWidget> vista;
    auto* timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, [&] {
        QWidget* w = QApplication::activeModalWidget();
        if (!w || w == vista)
            return;
        vista = w;
        if (auto* box = qobject_cast<QMessageBox*>(w)) {
            r.texto = box->text();
            r.textos << box->text();
            r.titulo = box->windowTitle();
            r.icone = box->icon();
            r.vista = true;
            QAbstractButton* b = box->defaultButton();
            if (botao != QMessageBox::NoButton)
                b = box->button(botao);
            b ? b->click() : box->accept();
        } else if (outra) {
            outra(w);
        } else {
            w->close();
        }
    });
    timer->start(20);
    acao();
    delete timer;
    return r;
}

// A superuser's session: holds, in an open transaction, what a write must
// wait for.
inline std::unique_ptr<db::Database> sessaoAdministrador(const TestDatabase& banco) {
    auto super = std::make_unique<db::Database>();
    super->setParams(banco.loginParams(TestDatabase::state("CQ_PG_SUPERUSER")));
    super->open();
    return super;
}

// While it lives the module works on a station session of its own, which a
// test may end from outside; then on the host's session again.
class ModuloEmSessaoPropria {
public:
    explicit ModuloEmSessaoPropria(const Sessao& s, const QString& usuario = {})
        : sessao_(s.outraEstacao(usuario))
        , host_(*s.host) {
        Data_Base().release();
        Data_Base().adopt(sessao_->handle());
        pid = testing::scalar(Data_Base(), QStringLiteral("SELECT pg_backend_pid()"));
    }
    ~ModuloEmSessaoPropria() {
        Data_Base().release();
        Data_Base().adopt(host_.handle());
    }
    ModuloEmSessaoPropria(const ModuloEmSessaoPropria&) = delete;
    ModuloEmSessaoPropria& operator=(const ModuloEmSessaoPropria&) = delete;

    int pid = 0; // the server process of the session

private:
    std::unique_ptr<db::Database> sessao_;
    db::Database& host_;
};

// Ends a backend from another session, as an administrator would, once it
// is seen waiting as `espera` says: a condition on pg_locks or
// pg_stat_activity for its pid (%1), polled until it holds or the test
// says it is over.
class Derrubada {
public:
    static inline const QString EsperaTrava =
        QStringLiteral("SELECT count(*) FROM pg_locks WHERE pid = %1 AND NOT granted");
    static inline const QString EsperaReplica = QStringLiteral(
        "SELECT count(*) FROM pg_stat_activity WHERE pid = %1 AND wait_event = 'SyncRep'");

    Derrubada(const TestDatabase& banco, int pid, const QString& espera)
        : vigia_([this, params = banco.loginParams(TestDatabase::state("CQ_PG_SUPERUSER")), pid,
                  consulta = espera.arg(pid)] {
            try {
                db::Database super;
                super.setParams(params);
                super.open();
                while (!fim_.load()) {
                    if (testing::scalar(super, consulta) > 0) {
                        super.execute(
                            QStringLiteral("SELECT pg_terminate_backend(%1, 10000)").arg(pid));
                        derrubou_.store(true);
                        return;
                    }
                }
            } catch (const std::exception& e) {
                qWarning("Derrubada: %s", e.what());
            }
        }) {}
    ~Derrubada() { terminar(); }
    Derrubada(const Derrubada&) = delete;
    Derrubada& operator=(const Derrubada&) = delete;

    // Stops watching; true when the backend was ended.
    bool terminar() {
        fim_.store(true);
        if (vigia_.joinable())
            vigia_.join();
        return derrubou_.load();
    }

private:
    std::atomic<bool> fim_{false};
    std::atomic<bool> derrubou_{false};
    std::thread vigia_;
};

// The company and the warehouse typed and left, as a user does.
inline void empresaEAlmoxarifado(TF_BloqueioProducao& form, int empresa, int almoxarifado) {
    form.edtEmpresa->setValue(empresa);
    form.edtEmpresaExit();
    form.edtAlmoxarifado->setValue(almoxarifado);
    form.edtAlmoxarifadoExit();
}

// Company 1, warehouse 101, every situation and every label, listed.
inline void listarTudo(TF_BloqueioProducao& form) {
    empresaEAlmoxarifado(form, 1, 101);
    form.RdG_Situacao->setItemIndex(2);
    form.RdG_SituacaoEtiquetas->setItemIndex(1);
    form.B_Localizar->click();
    QVERIFY(form.Q_LoteEntrada->active());
}

} // namespace bloqueio_apoio
