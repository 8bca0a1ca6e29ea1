#pragma once

#include "host/ErrorRouting.h"
#include "platform/ui/WaitCursor.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>

class QWidget;

// The user cancelled a long action; silent wherever it ends up (an Abort).
class EsperaCancelada : public Abort {
public:
    const char* what() const noexcept override { return "Operation cancelled"; }
};

// A long action of a window: the hourglass at once and, once the action has
// taken TEspera::atrasoMs, the panel `Pnl_Espera` over the window with what
// is going on and the button "Cancelar" (`B_CancelarEspera`). While the
// panel shows, the rest of the window takes no input (Esc cancels too).
//
// While it lives, a statement on Data_Base that runs long keeps the window
// painted, and Cancelar cancels it on the server: the statement ends with
// db::Cancelled. Work of the client's own calls passo() now and then, which
// throws EsperaCancelada once the user has cancelled, and confirma() just
// before its result is kept, so that a cancel the user pressed always wins.
// comEspera() runs an action that way and tells whether it was cancelled.
class TEspera {
public:
    TEspera(QWidget* janela, const QString& texto);
    ~TEspera();
    TEspera(const TEspera&) = delete;
    TEspera& operator=(const TEspera&) = delete;

    // Keeps the window alive; throws EsperaCancelada once cancelled.
    void passo();
    // The last moment the action can still be cancelled, just before its result is
    // kept: takes the input waiting, however recently it last looked, and throws
    // EsperaCancelada if the user cancelled.
    void confirma();
    bool cancelada() const { return cancelada_; }

    // How long an action runs before the panel shows (tests shorten it).
    static int atrasoMs;

private:
    class Painel;
    void aguarda(bool semIntervalo = false);
    void cancela();

    ui::WaitCursor cursor_;
    QPointer<QWidget> janela_;
    QString texto_;
    QElapsedTimer relogio_;
    qint64 pintadoEm_ = 0;
    std::unique_ptr<Painel> painel_;
    std::function<void(std::chrono::milliseconds)> ganchoAnterior_;
    bool temBanco_ = false;
    bool cancelada_ = false;
    bool pedidoAoServidor_ = false;
};

// Runs `acao` under a TEspera over `janela`; false when the user cancelled
// it (its statement ended with db::Cancelled or it stopped at passo()).
bool comEspera(QWidget* janela, const QString& texto, const std::function<void(TEspera&)>& acao);
