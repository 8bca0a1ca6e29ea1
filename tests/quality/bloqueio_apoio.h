#pragma once

// Helpers of the block dialog tests: the module in-process on a fresh
// database with the application role enabled, message boxes answered from
// a timer, rows read back from the tables, and the labels list filled.

#include "common/NumEdit.h"
#include "host/ModuleApplication.h"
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

#include <functional>
#include <memory>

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

    // A second station of the same user, with the role enabled.
    std::unique_ptr<db::Database> outraEstacao() const {
        auto outra = testing::hostSession(*banco, 1);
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

// What the next modal window gets: its text and the button to press.
struct Resposta {
    QString texto;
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
