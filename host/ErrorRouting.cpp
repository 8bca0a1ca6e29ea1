/*
 * Decides what the user sees when an exception is reported: nothing for Abort, the installed
 * handler's response when there is one, else an offer to reconnect for a lost connection and a
 * message box for the rest. handle() makes that choice, and handleUnknown() gives it a generic
 * error to work with. The handler is state shared through installed(), and showStandardBox() is
 * also the fallback when the chosen route throws.
 */
#include "host/ErrorRouting.h"

#include "host/Reconexao.h"
#include "platform/db/DbError.h"

#include <QCoreApplication>
#include <QMessageBox>

namespace errors {

namespace {

Handler& installed() {
    static Handler handler;
    return handler;
}

} // namespace

// An empty handler brings the default routes back, since handle() tests it before each call.
void setHandler(Handler handler) {
    installed() = std::move(handler);
}

bool hasHandler() {
    return bool(installed());
}

void showStandardBox(const std::exception& error) noexcept {
    try {
        const auto* dbError = dynamic_cast<const db::Error*>(&error);
        QMessageBox box(QMessageBox::Critical, QCoreApplication::applicationName(),
                        dbError ? dbError->primary() : QString::fromUtf8(error.what()),
                        QMessageBox::Ok);
        // Details are attached only when the report says more than the primary text already shown.
        if (dbError && dbError->message().trimmed() != box.text())
            box.setDetailedText(dbError->message());
        box.exec();
    } catch (const std::exception& inner) {
        qWarning("controle_qualidade: cannot show an error: %s (%s)", error.what(), inner.what());
    } catch (...) {
        qWarning("controle_qualidade: cannot show an error: %s", error.what());
    }
}

void handle(const std::exception& error) noexcept {
    // Tested ahead of the installed handler, which therefore never receives an Abort.
    if (dynamic_cast<const Abort*>(&error))
        return;
    try {
        if (installed())
            installed()(error);
        else if (dynamic_cast<const db::ConnectionLost*>(&error))
            OfereceReconexao();
        else
            showStandardBox(error);
    } catch (const std::exception& inner) {
        qWarning("controle_qualidade: error while handling an error: %s", inner.what());
        showStandardBox(error);
    } catch (...) {
        qWarning("controle_qualidade: unknown error while handling an error");
        showStandardBox(error);
    }
}

void handleUnknown() noexcept {
    handle(std::runtime_error("Erro inesperado."));
}

} // namespace errors
