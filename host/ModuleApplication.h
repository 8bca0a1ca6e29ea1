#pragma once

#include "host/ErrorRouting.h"

#include <QObject>
#include <QPointer>
#include <QWidget>

class QTranslator;

#include <memory>
#include <vector>

// The module's application object. It owns the quality-control forms and the
// module's hidden application window, and hands every error that escapes an
// event handler of the module's windows to the module's exception handler
// (host/ErrorRouting.h). The module-wide objects are created and destroyed by
// the module's start-up (module/ModuleObjects.h).
class ModuleApplication : public QObject {
    Q_OBJECT
public:
    using ExceptionHandler = errors::Handler;

    // Created on first use, with a Qt application of the module's own when
    // the host runs none.
    static ModuleApplication* instance();
    static bool exists();
    // Forms still alive go (their destruction handler runs), then the object.
    static void shutdown();

    void setExceptionHandler(ExceptionHandler handler) { errors::setHandler(std::move(handler)); }
    bool hasExceptionHandler() const { return errors::hasHandler(); }
    void handleException(const std::exception& error) noexcept { errors::handle(error); }
    void handleUnknownException() noexcept { errors::handleUnknown(); }

    QWidget* applicationWindow();  // the hidden window, created on first use
    void adoptForm(QWidget* form); // forms the module created, released at unload
    void destroyForms();

private:
    explicit ModuleApplication(QObject* parent = nullptr);
    ~ModuleApplication() override;

    void installQtTranslation();

    std::unique_ptr<QWidget> applicationWindow_;
    std::unique_ptr<QTranslator> qtTranslation_;
    std::vector<QPointer<QWidget>> forms_;
};
