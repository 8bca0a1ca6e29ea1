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
#include "platform/ui/DataGrid.h"
#include "platform/ui/RadioGroup.h"
#include "tests/support/ModuleSession.h"
#include "tests/support/janela_apoio.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

#include <atomic>
#include <functional>
#include <memory>
#include <thread>

namespace bloqueio_apoio {

using testing::Sessao;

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

using testing::ativar;
using testing::clicar;
using testing::clicarDepois;
using testing::digitar;
using testing::digitarESair;
using testing::duploClique;
using testing::filho;
using testing::marcar;
using testing::preencher;
using testing::teclar;

// The main form's tabs, in the order they show.
enum Aba { AbaEtiquetas = 0, AbaDocumentos = 1, AbaDevolucoes = 2 };

// What each tab holds, by object name.
struct NomesAba {
    const char* pagina;
    const char* consulta; // the list's statement
    const char* grade;
    const char* detalhes; // the detail button beside the list
    const char* selecionarTodos;
    const char* desmarcarTodos;
    const char* inverter;
    const char* exportar;
    const char* quantidade; // the running totals of the ticked rows
    const char* peso;
};

inline const NomesAba& nomesAba(int aba) {
    static const NomesAba nomes[] = {
        {"TbS_Etiquetas", "Q_LoteEntrada", "cxGridLoteEntrada", "Spb_DetalhesBloqueio",
         "b_SelecionarTodos", "b_DesmarcarTodos", "b_InverterSelecao", "Spb_ExportaExcel",
         "Lbl_QtdeSelecionado", "Lbl_PesoSelecionado"},
        {"TbS_DocumentosBloqueados", "Qr_Bloqueio_Lote_Entrada", "Grid_DocumentosBloqueados",
         "Spb_DetalhesDocumentosBloqueio", "SpeedButton3", "SpeedButton2", "SpeedButton1",
         "SpeedButton4", "Lbl_QtdeDocumentoSelecionado", "Lbl_PesoDocumentoSelecionado"},
        {"TbS_Devolucoes", "Qr_Bloqueio_Devolucao", "Grid_Devolucao",
         "Spb_DetalhesDevolucaoBloqueio", "SpeedButton7", "SpeedButton8", "SpeedButton9",
         "SpeedButton10", "Lbl_QtdeDevolucaoSelecionado", "Lbl_PesoDevolucaoSelecionado"},
    };
    return nomes[aba];
}

inline db::Query& consultaDaAba(const QWidget& form, int aba) {
    return *filho<db::Query>(form, nomesAba(aba).consulta);
}

inline ui::DataGrid* gradeDaAba(const QWidget& form, int aba) {
    return filho<ui::DataGrid>(form, nomesAba(aba).grade);
}

inline QTabWidget* abas(const QWidget& form) {
    return filho<QTabWidget>(form, "PgC_ControleQualidade");
}

// Clicks the tab, as a user does (a tab changed searches at once).
inline void escolherAba(const QWidget& form, int aba) {
    testing::escolherAba(abas(form), filho<QWidget>(form, nomesAba(aba).pagina));
}

// The tab current without its search, as a test arranging the screen wants it.
inline void mostrarAbaSemPesquisa(const QWidget& form, int aba) {
    QTabWidget* t = abas(form);
    const QSignalBlocker semPesquisa(t);
    t->setCurrentWidget(filho<QWidget>(form, nomesAba(aba).pagina));
}

// A toolbar or list button clicked.
inline void clicarBotao(const QWidget& janela, const char* nome) {
    filho<QAbstractButton>(janela, nome)->click();
}

// A code typed into a numeric field and left with Tab.
inline void digitarCodigo(const QWidget& janela, const char* campo, long long codigo) {
    digitarESair(filho<QLineEdit>(janela, campo), QString::number(codigo));
}

// Runs `acao`, a write of the module on this thread, while another station
// holds in an open transaction what the write needs. A watcher with a
// session of its own polls pg_locks until the module's session waits on a
// lock the other station holds; then the other station commits and the
// write goes on. False when the module's session was never seen waiting on
// it: the write did not wait for the other station (which then commits
// after the write all the same).
inline bool enquantoOutraEstacaoTrava(const TestDatabase& banco, db::Database& outra,
                                      const std::function<void()>& acao) {
    const int modulo = testing::scalar(Data_Base(), QStringLiteral("SELECT pg_backend_pid()"));
    const int dona = testing::scalar(outra, QStringLiteral("SELECT pg_backend_pid()"));
    const QString esperando =
        QStringLiteral("SELECT count(*) FROM pg_locks WHERE pid = %1 AND NOT granted "
                       "AND %2 = ANY(pg_blocking_pids(%1))")
            .arg(modulo)
            .arg(dona);
    std::atomic<bool> fim{false};
    bool esperou = false;
    std::thread vigia([&, params = banco.loginParams(TestDatabase::state("CQ_PG_SUPERUSER"))] {
        try {
            db::Database super;
            super.setParams(params);
            super.open();
            // Until seen waiting, or the write is over without having waited.
            if (!QTest::qWaitFor(
                    [&] {
                        esperou = testing::scalar(super, esperando) > 0;
                        return esperou || fim.load();
                    },
                    60000))
                qWarning("enquantoOutraEstacaoTrava: the write neither waited nor ended");
        } catch (const std::exception& e) {
            qWarning("enquantoOutraEstacaoTrava: %s", e.what());
        }
        outra.commit();
    });
    acao();
    fim.store(true);
    vigia.join();
    return esperou;
}

// The company and the warehouse typed and left, as a user does.
inline void empresaEAlmoxarifado(const QWidget& form, int empresa, int almoxarifado) {
    digitarCodigo(form, "edtEmpresa", empresa);
    digitarCodigo(form, "edtAlmoxarifado", almoxarifado);
}

// An item of a radio group chosen without its click handler.
inline void escolherItem(const QWidget& form, const char* grupo, int item) {
    filho<TRadioGroup>(form, grupo)->setItemIndex(item);
}

// Company 1, warehouse 101, every situation and every label, listed.
inline void listarTudo(const QWidget& form) {
    empresaEAlmoxarifado(form, 1, 101);
    escolherItem(form, "RdG_Situacao", 2);
    escolherItem(form, "RdG_SituacaoEtiquetas", 1);
    clicarBotao(form, "B_Localizar");
    QVERIFY(consultaDaAba(form, AbaEtiquetas).active());
}

} // namespace bloqueio_apoio
