#pragma once

// The one choke point for errors that escape an event handler of the module's
// windows: guarded() runs a handler, onEvent() connects a signal through it,
// and whatever escapes goes to the module's exception handler (the error
// dialog once DBSync installed it) instead of unwinding into the event loop.

#include <QObject>

#include <exception>
#include <functional>

// The silent abort: a handler that has already told the user throws it to
// stop; the module's handler drops it without a message.
class Abort : public std::exception {
public:
    const char* what() const noexcept override { return "Operation aborted"; }
};

namespace errors {

using Handler = std::function<void(const std::exception&)>;

// Installed by DBSync; before it a standard message box shows errors (and a
// lost connection offers to reconnect).
void setHandler(Handler handler);
bool hasHandler();
// Never throws, so nothing that escapes a handler can end the host's
// process; when the handler fails itself, the standard box still shows the
// error, so nothing goes unseen.
void handle(const std::exception& error) noexcept;
void handleUnknown() noexcept;
// The standard message box: the server's primary text of a database error
// (the whole report under "Mostrar detalhes").
void showStandardBox(const std::exception& error) noexcept;

} // namespace errors

// Runs one event handler of a module window; an escaping error goes to the
// module's handler instead of unwinding into the event loop.
template <class Handler> void guarded(Handler&& handler) noexcept {
    try {
        handler();
    } catch (const std::exception& error) {
        errors::handle(error);
    } catch (...) {
        errors::handleUnknown();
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
