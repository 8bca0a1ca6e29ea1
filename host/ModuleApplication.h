#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <exception>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

// The silent abort: a handler that has already told the user throws it to
// stop; the module's handler drops it without a message.
class Abort : public std::exception {
public:
    const char* what() const noexcept override { return "Operation aborted"; }
};

// The module's application object. It owns the module-wide objects and the
// quality-control forms, and receives every error that escapes an event
// handler of the module's windows.
class ModuleApplication : public QObject {
    Q_OBJECT
public:
    using ExceptionHandler = std::function<void(const std::exception&)>;

    static ModuleApplication* instance();
    static void startup();  // when the library is loaded
    static void shutdown(); // when it is unloaded: whatever is still alive goes

    // Installed by DBSync; before it the standard message box shows errors.
    void setExceptionHandler(ExceptionHandler handler) { handler_ = std::move(handler); }
    bool hasExceptionHandler() const { return bool(handler_); }
    // Never throws, so nothing that escapes a handler can end the host's
    // process. When the handler cannot show the error (no connection, or it
    // fails itself) the standard message box shows it.
    void handleException(const std::exception& error) noexcept;
    void handleUnknownException() noexcept;
    // The standard message box with the error's text for the user.
    static void showStandardBox(const std::exception& error) noexcept;
    static QString textoParaUsuario(const std::exception& error);

    QWidget* applicationWindow();  // the hidden window, created on first use
    void adoptForm(QWidget* form); // forms the module created, released at unload

    // Module-wide objects, destroyed by LibExit in creation order.
    void createModuleObjects();
    void destroyModuleObjects();

private:
    explicit ModuleApplication(QObject* parent = nullptr);
    ~ModuleApplication() override;

    ExceptionHandler handler_;
    std::unique_ptr<QWidget> applicationWindow_;
    std::vector<QPointer<QWidget>> forms_;
};

// Runs one event handler of a module window; an escaping error goes to the
// module's handler instead of unwinding into the event loop.
template <class Handler> void guarded(Handler&& handler) noexcept {
    try {
        handler();
    } catch (const std::exception& error) {
        ModuleApplication::instance()->handleException(error);
    } catch (...) {
        ModuleApplication::instance()->handleUnknownException();
    }
}

// Connects a signal to a window's handler through guarded().
template <class Sender, class Signal, class Receiver, class... Args>
QMetaObject::Connection onEvent(Sender* sender, Signal signal, Receiver* receiver,
                                void (Receiver::*handler)(Args...)) {
    return QObject::connect(sender, signal, receiver, [receiver, handler](Args... args) {
        guarded([&] { (receiver->*handler)(args...); });
    });
}
