#include "host/ModuleApplication.h"

#include "common/C_PesquisaGlobal.h"
#include "common/C_PesquisaGlobal2.h"
#include "common/C_PesquisaGlobal5.h"
#include "common/C_PesquisaGlobal5Report.h"
#include "host/C_Form5.h"
#include "host/U_Datamodule_Library.h"
#include "host/U_Erro.h"
#include "platform/db/DbError.h"

#include <QApplication>
#include <QMessageBox>
#include <QRegularExpression>
#include <QtGlobal>

namespace {

ModuleApplication* theApplication = nullptr;

// When the host runs no Qt application of its own, the module brings one; it
// routes whatever escapes an event handler like the module's own windows do.
class OwnApplication : public QApplication {
public:
    OwnApplication(int& argc, char** argv)
        : QApplication(argc, argv) {}
    bool notify(QObject* receiver, QEvent* event) override {
        try {
            return QApplication::notify(receiver, event);
        } catch (const std::exception& error) {
            ModuleApplication::instance()->handleException(error);
        } catch (...) {
            ModuleApplication::instance()->handleUnknownException();
        }
        return false;
    }
};

std::unique_ptr<QApplication> ownApplication;

void ensureQtApplication() {
    if (QCoreApplication::instance())
        return;
    static int argc = 1;
    static char name[] = "controle_qualidade";
    static char* argv[] = {name, nullptr};
    ownApplication = std::make_unique<OwnApplication>(argc, argv);
}

// Sets the module-wide reference to null before its object goes.
template <class T> void destroy(T*& reference) {
    T* object = reference;
    reference = nullptr;
    delete object;
}

} // namespace

ModuleApplication::ModuleApplication(QObject* parent)
    : QObject(parent) {
    setObjectName(QStringLiteral("Application"));
}

ModuleApplication::~ModuleApplication() {
    for (const QPointer<QWidget>& form : forms_) {
        // Forms still open at unload get their destruction handler too.
        if (auto* single = qobject_cast<TF_Single_Form5*>(form.data()))
            single->BeforeDestruction();
        delete form.data();
    }
    destroyModuleObjects();
}

ModuleApplication* ModuleApplication::instance() {
    if (!theApplication)
        startup();
    return theApplication;
}

void ModuleApplication::startup() {
    if (theApplication)
        return;
    ensureQtApplication();
    theApplication = new ModuleApplication;
    theApplication->createModuleObjects();
}

void ModuleApplication::shutdown() {
    // Without a Qt application (the host has already torn its own down) the
    // windows cannot be destroyed safely; the process is ending anyway.
    if (!QCoreApplication::instance()) {
        theApplication = nullptr;
        return;
    }
    delete theApplication;
    theApplication = nullptr;
    ownApplication.reset();
}

void ModuleApplication::createModuleObjects() {
    F_PesquisaGlobal = new TF_PesquisaGlobal;
    F_PesquisaGlobal2 = new TF_PesquisaGlobal2;
    F_PesquisaGlobal5 = new TF_PesquisaGlobal5;
    F_PesquisaGlobal5Report = new TF_PesquisaGlobal5Report;
    F_Erro = new TF_Erro;
    DataModule_Library = new TDataModule_Library;
}

void ModuleApplication::destroyModuleObjects() {
    destroy(F_PesquisaGlobal);
    destroy(F_PesquisaGlobal2);
    destroy(F_PesquisaGlobal5);
    destroy(F_PesquisaGlobal5Report);
    destroy(F_Erro);
    destroy(DataModule_Library);
}

QWidget* ModuleApplication::applicationWindow() {
    if (!applicationWindow_) {
        applicationWindow_ = std::make_unique<QWidget>();
        applicationWindow_->setObjectName(QStringLiteral("ApplicationWindow"));
    }
    return applicationWindow_.get();
}

void ModuleApplication::adoptForm(QWidget* form) {
    std::erase_if(forms_, [](const QPointer<QWidget>& f) { return f.isNull(); });
    forms_.emplace_back(form);
}

QString ModuleApplication::textoParaUsuario(const std::exception& error) {
    if (dynamic_cast<const db::ConnectionLost*>(&error))
        return QStringLiteral("A conexão com o banco de dados foi perdida. Feche a tela e entre "
                              "novamente no sistema.");
    const auto* dbError = dynamic_cast<const db::Error*>(&error);
    if (!dbError)
        return QStringLiteral("Erro inesperado: ") + QString::fromUtf8(error.what());
    // A server report: its primary line, without "ERROR:" and what follows.
    static const QRegularExpression report(
        QStringLiteral("^\\s*(?:ERROR|ERRO|FATAL):\\s+(?:[0-9A-Z]{5}:\\s+)?([^\\r\\n]*)"),
        QRegularExpression::MultilineOption);
    const QRegularExpressionMatch m = report.match(dbError->message());
    return m.hasMatch() ? m.captured(1).trimmed() : dbError->message().trimmed();
}

void ModuleApplication::showStandardBox(const std::exception& error) noexcept {
    try {
        QMessageBox box(QMessageBox::Critical, QCoreApplication::applicationName(),
                        textoParaUsuario(error), QMessageBox::Ok);
        if (const auto* dbError = dynamic_cast<const db::Error*>(&error);
            dbError && dbError->message().trimmed() != box.text())
            box.setDetailedText(dbError->message());
        box.exec();
    } catch (const std::exception& inner) {
        qWarning("controle_qualidade: cannot show an error: %s (%s)", error.what(), inner.what());
    } catch (...) {
        qWarning("controle_qualidade: cannot show an error: %s", error.what());
    }
}

void ModuleApplication::handleException(const std::exception& error) noexcept {
    if (dynamic_cast<const Abort*>(&error))
        return;
    // The error dialog asks the server for the text to show: a lost connection
    // has no server to ask.
    if (!handler_ || dynamic_cast<const db::ConnectionLost*>(&error))
        return showStandardBox(error);
    try {
        handler_(error);
    } catch (const std::exception& inner) {
        // The dialog could not show it (the server went away meanwhile): the
        // user still gets the message.
        qWarning("controle_qualidade: error while handling an error: %s", inner.what());
        showStandardBox(error);
    } catch (...) {
        qWarning("controle_qualidade: unknown error while handling an error");
        showStandardBox(error);
    }
}

void ModuleApplication::handleUnknownException() noexcept {
    handleException(std::runtime_error("erro desconhecido"));
}
