/*
 * Keeps a window responsive during a long action and lets the user cancel it. The database's
 * onWait hook and the action's own calls to passo() and confirma() all lead to aguarda(), which
 * raises the panel after atrasoMs and then runs the event loop at intervals. A cancel just sets
 * cancelada_; the hook turns it into one cancel request to the server, passo() and confirma() into
 * an exception. comEspera() reports either outcome as false.
 */
#include "common/Espera.h"

#include "host/U_Datamodule_Library.h"
#include "platform/db/DbError.h"

#include <QCoreApplication>
#include <QFrame>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

int TEspera::atrasoMs = 300;

namespace {

// Least time between two runs of the event loop, so an action may call passo() in a tight loop at
// little cost.
constexpr int IntervaloPinturaMs = 50;

} // namespace

// The panel over the window: what is going on and "Cancelar".
class TEspera::Painel {
public:
    Painel(QWidget* janela, const QString& texto, std::function<void()> aoCancelar)
        : aoCancelar_(std::move(aoCancelar)) {
        quadro_ = new QFrame(janela);
        quadro_->setObjectName(QStringLiteral("Pnl_Espera"));
        quadro_->setFrameShape(QFrame::StyledPanel);
        quadro_->setAutoFillBackground(true);
        auto* layout = new QVBoxLayout(quadro_);
        rotulo_ = new QLabel(texto, quadro_);
        rotulo_->setObjectName(QStringLiteral("Lbl_Espera"));
        auto* barra = new QProgressBar(quadro_);
        barra->setObjectName(QStringLiteral("PrB_Espera"));
        // An equal minimum and maximum make Qt show a busy bar without a percentage.
        barra->setRange(0, 0);
        barra->setTextVisible(false);
        botao_ = new QPushButton(QStringLiteral("Cancelar"), quadro_);
        botao_->setObjectName(QStringLiteral("B_CancelarEspera"));
        // Taking the focus would run the focused field's exit handler.
        botao_->setFocusPolicy(Qt::NoFocus);
        layout->addWidget(rotulo_);
        layout->addWidget(barra);
        layout->addWidget(botao_, 0, Qt::AlignHCenter);
        QObject::connect(botao_, &QPushButton::clicked, quadro_, [this] { cancela(); });
        quadro_->setMinimumWidth(260);
        quadro_->adjustSize();
        quadro_->move((janela->width() - quadro_->width()) / 2,
                      (janela->height() - quadro_->height()) / 2);
        quadro_->raise();
        quadro_->show();
    }
    // The window owns the frame and may have deleted it already; the QPointer is then null and the
    // delete does nothing.
    ~Painel() { delete quadro_.data(); }
    Painel(const Painel&) = delete;
    Painel& operator=(const Painel&) = delete;

    QWidget* quadro() const { return quadro_; }

    void cancela() {
        // The disabled button doubles as the mark that a cancel was already made, for clicks and
        // for the wait cursor's callback alike.
        if (!botao_->isEnabled())
            return;
        botao_->setEnabled(false);
        rotulo_->setText(QStringLiteral("Cancelando..."));
        aoCancelar_();
    }

private:
    std::function<void()> aoCancelar_;
    QPointer<QFrame> quadro_;
    QLabel* rotulo_;
    QPushButton* botao_;
};

TEspera::TEspera(QWidget* janela, const QString& texto)
    : janela_(janela)
    , texto_(texto) {
    relogio_.start();
    if (!DataModule_Library)
        return;
    db::Database& base = Data_Base();
    // The earlier hook is kept, called first and put back by the destructor, so TEspera objects
    // can nest as long as they end in reverse order.
    ganchoAnterior_ = base.onWait;
    base.onWait = [this](std::chrono::milliseconds esperado) {
        if (ganchoAnterior_)
            ganchoAnterior_(esperado);
        aguarda();
        if (cancelada_ && !pedidoAoServidor_) {
            pedidoAoServidor_ = true;
            Data_Base().cancel();
        }
    };
    temBanco_ = true;
}

TEspera::~TEspera() {
    // The data module is tested again because it may have gone since the constructor ran.
    if (temBanco_ && DataModule_Library)
        Data_Base().onWait = std::move(ganchoAnterior_);
}

void TEspera::passo() {
    aguarda();
    if (cancelada_)
        throw EsperaCancelada();
}

void TEspera::confirma() {
    aguarda(true);
    if (cancelada_)
        throw EsperaCancelada();
}

void TEspera::aguarda(bool semIntervalo) {
    const qint64 decorrido = relogio_.elapsed();
    // A panel raised in this call goes straight on to processEvents(), whatever the interval. If
    // that was at 310 ms, a call at 340 ms returns early and one at 360 ms runs events again.
    // Before the panel exists no events run, not even for confirma().
    if (!painel_ && decorrido >= atrasoMs && janela_) {
        painel_ = std::make_unique<Painel>(janela_->window(), texto_, [this] { cancela(); });
        // Only the panel takes input now, and something can still be clicked.
        cursor_.allowInputOnlyTo(painel_->quadro(), [this] { painel_->cancela(); });
        cursor_.change(Qt::BusyCursor);
    } else if (!painel_ || (!semIntervalo && decorrido - pintadoEm_ < IntervaloPinturaMs)) {
        return;
    }
    pintadoEm_ = decorrido;
    // The cancel button's click is handled in here, so callers must read cancelada_ after
    // aguarda() returns.
    QCoreApplication::processEvents();
}

void TEspera::cancela() {
    // Runs inside an event handler, where an exception would have to cross Qt's event loop; the
    // flag leaves the throwing to passo() and confirma().
    cancelada_ = true;
}

bool comEspera(QWidget* janela, const QString& texto, const std::function<void(TEspera&)>& acao) {
    TEspera espera(janela, texto);
    try {
        acao(espera);
        return true;
    } catch (const EsperaCancelada&) {
        return false;
    } catch (const db::Cancelled&) {
        // A statement cancelled for some other reason than this user's cancel is still an error
        // for the caller.
        if (espera.cancelada())
            return false;
        throw;
    }
}
