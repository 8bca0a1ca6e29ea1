/*
 * Asks or tells the user something in a fixed-size box and keeps the answer in resultado. The
 * dialog is built once and reused: preparar replaces texts and buttons, exec() triggers showEvent,
 * which centres the box and sounds the alarm, and a button slot ends it. The three slots store
 * resultado before calling done(), so the answer is in place when exec() returns. Esc and the
 * hidden menu action end in the same slot as &Não.
 */
#include "inquiry/U_ImpressaoEtiquetasMensagem.h"

#include "host/ModuleApplication.h"
#include "inquiry/SomEstacao.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>

namespace {

constexpr int Largura = 896;
constexpr int Altura = 130;
const QColor VermelhoEscuro(191, 0, 0);

// Sized in pixels, not points, so the text keeps its proportion to the fixed pixel layout whatever
// the screen's DPI. The serif hint guides the substitute when the font is not installed.
QFont timesNewRoman(int pixels) {
    QFont f(QStringLiteral("Times New Roman"));
    f.setStyleHint(QFont::Serif);
    f.setPixelSize(pixels);
    f.setBold(true);
    return f;
}

QPushButton* botao(const char* nome, const QString& texto, QWidget* parent) {
    auto* b = new QPushButton(texto, parent);
    b->setObjectName(QLatin1String(nome));
    QFont f = timesNewRoman(19);
    b->setFont(f);
    // Buttons in a QDialog are auto-default unless told otherwise, and Enter would then press one
    // of them. Turning this off leaves Enter to keyPressEvent.
    b->setAutoDefault(false);
    b->resize(137, 28);
    return b;
}

} // namespace

TF_ImpressaoEtiquetasMensagem::TF_ImpressaoEtiquetasMensagem(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint) {
    setObjectName(QStringLiteral("F_ImpressaoEtiquetasMensagem"));
    setFixedSize(Largura, Altura);
    QPalette fundo = palette();
    fundo.setColor(QPalette::Window, fundo.color(QPalette::Button));
    setPalette(fundo);

    Panel1 = new QLabel(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setGeometry(0, 0, Largura, Altura);
    Panel1->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    Panel1->setLineWidth(4);
    Panel1->setAlignment(Qt::AlignCenter);
    Panel1->setWordWrap(true);
    Panel1->setFont(timesNewRoman(21));
    Panel1->setAutoFillBackground(true);
    QPalette painel = Panel1->palette();
    painel.setColor(QPalette::Window, QColor(240, 240, 240)); // menu colour
    painel.setColor(QPalette::WindowText, VermelhoEscuro);
    Panel1->setPalette(painel);

    Label1 = new QLabel(Panel1);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(10, 10, Largura - 20, 30);
    Label1->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    Label1->setWordWrap(true);
    Label1->setFont(timesNewRoman(24));
    Label1->setAttribute(Qt::WA_TranslucentBackground);
    Label1->setPalette(painel);

    SpeedButton2 = botao("SpeedButton2", QStringLiteral("&Sim"), Panel1);
    SpeedButton1 = botao("SpeedButton1", QStringLiteral("&OK"), Panel1);
    SpeedButton3 = botao("SpeedButton3", QStringLiteral("&Não"), Panel1);
    // The 137 and 28 here repeat the size set in botao and must change with it. With a box of 896
    // by 130, y is 130 - 28 - 10 = 92, the middle button starts at (896 - 137) / 2 = 379 and the
    // right one at 896 - 137 - 24 = 735.
    const int y = Altura - 28 - 10;
    SpeedButton2->move(24, y);
    SpeedButton1->move((Largura - 137) / 2, y);
    SpeedButton3->move(Largura - 137 - 24, y);
    // Tab goes from &Sim to &Não and then &OK, which differs from their left-to-right order.
    setTabOrder(SpeedButton2, SpeedButton3);
    setTabOrder(SpeedButton3, SpeedButton1);

    PlayerErro = new TSomArquivo(this);
    PlayerErro->setObjectName(QStringLiteral("PlayerErro"));
    // Just the path is set here; whether the file exists is checked each time the sound is wanted.
    PlayerErro->FileName = ArquivoPastaTrabalho(QStringLiteral("Erro.wav"));

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    Nao1 = new QAction(QStringLiteral("&Não"), this);
    Nao1->setObjectName(QStringLiteral("Nao1"));
    Nao1->setShortcut(QKeySequence(Qt::Key_Escape));
    Nao1->setVisible(false);
    PopupMenu1->addAction(Nao1);

    onEvent(SpeedButton2, &QPushButton::clicked, this,
            &TF_ImpressaoEtiquetasMensagem::SpeedButton2Click);
    onEvent(SpeedButton1, &QPushButton::clicked, this,
            &TF_ImpressaoEtiquetasMensagem::SpeedButton1Click);
    onEvent(SpeedButton3, &QPushButton::clicked, this,
            &TF_ImpressaoEtiquetasMensagem::SpeedButton3Click);
    onEvent(Nao1, &QAction::triggered, this, &TF_ImpressaoEtiquetasMensagem::SpeedButton3Click);
}

TF_ImpressaoEtiquetasMensagem::~TF_ImpressaoEtiquetasMensagem() = default;

// Must run before exec(). Every text and button is set again, so nothing remains from the previous
// message. The flags combine as bits: BotaoSim | BotaoNao is 1 + 4 = 5, which shows the two outer
// buttons and hides &OK.
void TF_ImpressaoEtiquetasMensagem::preparar(const QString& mensagem, Botoes botoes,
                                             const QString& titulo) {
    Label1->setText(titulo);
    Panel1->setText(mensagem);
    SpeedButton2->setVisible(botoes.testFlag(BotaoSim));
    SpeedButton1->setVisible(botoes.testFlag(BotaoOk));
    SpeedButton3->setVisible(botoes.testFlag(BotaoNao));
}

void TF_ImpressaoEtiquetasMensagem::SpeedButton2Click() {
    resultado = Sim;
    // The dialog is reused, and a window remembers which child last had focus. Clearing it keeps
    // this button from being focused again at the next exec().
    if (QWidget* foco = focusWidget())
        foco->clearFocus();
    done(QDialog::Accepted);
}

void TF_ImpressaoEtiquetasMensagem::SpeedButton1Click() {
    resultado = Ok;
    done(QDialog::Accepted);
}

void TF_ImpressaoEtiquetasMensagem::SpeedButton3Click() {
    resultado = Nao;
    if (QWidget* foco = focusWidget())
        foco->clearFocus();
    done(QDialog::Rejected);
}

void TF_ImpressaoEtiquetasMensagem::reject() {
    // A hidden action's shortcut does not fire in Qt, so Esc comes this way.
    guarded([this] { SpeedButton3Click(); });
}

void TF_ImpressaoEtiquetasMensagem::keyPressEvent(QKeyEvent* event) {
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // isVisibleTo asks about the buttons' own state relative to the dialog, as preparar set it.
    // With &Sim or &Não showing, Enter must not choose an answer.
    const bool soOk = SpeedButton1->isVisibleTo(this) && !SpeedButton2->isVisibleTo(this) &&
                      !SpeedButton3->isVisibleTo(this);
    // The buttons are no default buttons: without this, Enter would do nothing.
    if (enter && soOk) {
        event->accept();
        SpeedButton1->click();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TF_ImpressaoEtiquetasMensagem::FormShow() {
    SomErro();
}

// Falls back to the beep both when the file is missing and when Play() reports failure.
void TF_ImpressaoEtiquetasMensagem::SomErro() noexcept {
    if (PlayerErro->arquivoExiste()) {
        PlayerErro->Enabled = true;
        PlayerErro->Open();
        if (PlayerErro->Play())
            return;
    }
    som::Bipe();
}

void TF_ImpressaoEtiquetasMensagem::showEvent(QShowEvent* event) {
    // The base class positions the dialog too, so it has to run before the move below.
    QDialog::showEvent(event);
    // Spontaneous events come from the window system, for example on restoring a minimised window;
    // they must not move the box or repeat the sound.
    if (event->spontaneous())
        return;
    // Centres on the area free of taskbars. On a free area of 1920 by 1080 at the origin: (959,
    // 539) - (447, 64) puts the corner at (512, 475).
    if (QScreen* tela = screen())
        move(tela->availableGeometry().center() - rect().center());
    guarded([this] { FormShow(); });
}

void TF_ImpressaoEtiquetasMensagem::contextMenuEvent(QContextMenuEvent* event) {
    PopupMenu1->popup(event->globalPos());
    event->accept();
}
