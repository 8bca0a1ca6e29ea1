#include "host/ModuleApplication.h"

#include "host/C_Form5.h"

#include <QApplication>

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
            errors::handle(error);
        } catch (...) {
            errors::handleUnknown();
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

} // namespace

ModuleApplication::ModuleApplication(QObject* parent)
    : QObject(parent) {
    setObjectName(QStringLiteral("Application"));
}

ModuleApplication::~ModuleApplication() {
    destroyForms();
}

ModuleApplication* ModuleApplication::instance() {
    if (!theApplication) {
        ensureQtApplication();
        theApplication = new ModuleApplication;
    }
    return theApplication;
}

bool ModuleApplication::exists() {
    return theApplication != nullptr;
}

void ModuleApplication::shutdown() {
    errors::setHandler({});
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

void ModuleApplication::destroyForms() {
    const std::vector<QPointer<QWidget>> forms = std::move(forms_);
    forms_.clear();
    for (const QPointer<QWidget>& form : forms) {
        // Forms still open at unload get their destruction handler too.
        if (auto* single = qobject_cast<TF_Single_Form5*>(form.data()))
            single->BeforeDestruction();
        delete form.data();
    }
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
