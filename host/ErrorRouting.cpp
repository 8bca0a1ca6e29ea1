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

void setHandler(Handler handler) {
    installed() = std::move(handler);
}

bool hasHandler() {
    return bool(installed());
}

void handle(const std::exception& error) noexcept {
    if (dynamic_cast<const Abort*>(&error))
        return;
    try {
        if (installed())
            installed()(error);
        else if (dynamic_cast<const db::ConnectionLost*>(&error))
            OfereceReconexao();
        else
            QMessageBox::critical(nullptr, QCoreApplication::applicationName(),
                                  QString::fromUtf8(error.what()));
    } catch (const std::exception& inner) {
        qWarning("controle_qualidade: error while handling an error: %s", inner.what());
    } catch (...) {
        qWarning("controle_qualidade: unknown error while handling an error");
    }
}

void handleUnknown() noexcept {
    handle(std::runtime_error("Unknown error"));
}

} // namespace errors
