#include "host/U_Erro.h"

#include "host/C_Global_Form5.h"
#include "host/ModuleApplication.h"
#include "host/Reconexao.h"
#include "host/TraducaoErro.h"
#include "host/U_Datamodule_Library.h"
#include "host/U_ProcessarContabilizacaoInconsistencia.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QScopeGuard>
#include <QScreen>
#include <QToolButton>

TF_Erro* F_Erro = nullptr;

// Resources of a static library must be registered by hand.
static void registraImagens() {
    Q_INIT_RESOURCE(U_Erro);
}

namespace {

const QColor Navy(0, 0, 128);
const QString QuebraLinha = QStringLiteral("\r\n");

void pintaTexto(QWidget* w, QPalette::ColorRole papel, const QColor& cor) {
    QPalette pal = w->palette();
    pal.setColor(papel, cor);
    w->setPalette(pal);
}

QLabel* novaImagem(QWidget* pai, const QString& nome, const QString& arquivo, const QRect& onde) {
    auto* imagem = new QLabel(pai);
    imagem->setObjectName(nome);
    imagem->setPixmap(QPixmap(arquivo));
    imagem->setScaledContents(true);
    imagem->setAttribute(Qt::WA_TranslucentBackground);
    imagem->setGeometry(onde);
    return imagem;
}

// Line breaks of any platform become the memo's own.
QString linhasDoServidor(QString texto) {
    texto.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    texto.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return texto;
}

void executa(const QString& comando) {
    db::Query q(Data_Base());
    q.setSql({comando});
    q.execSql();
}

// Resets the accounting check and empties the inconsistency table as one
// unit; inside a transaction the caller already holds, it joins that one.
void limpaInconsistencias() {
    db::Transaction transacao(Data_Base());
    executa(QStringLiteral("CALL PKG_INCONSISTENCIA_CONTABIL.ZERA_INCONSISTENCIA()"));
    executa(QStringLiteral("DELETE FROM NORDA_FIS.INCONSISTENCIA_CONTABILIZACAO"));
    transacao.commit();
}

} // namespace

TF_Erro::TF_Erro(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint) {
    registraImagens();
    setObjectName(QStringLiteral("F_Erro"));
    setWindowTitle(QStringLiteral("Mensagem"));
    setFont(TF_Global_Form5::formFont());
    setFixedSize(479, 208);
    pintaTexto(this, QPalette::Window, Qt::white);
    setAutoFillBackground(true);

    Image1 = novaImagem(this, QStringLiteral("Image1"), QStringLiteral(":/erro/fundo.png"),
                        QRect(0, 0, 479, 208));

    SpeedButton1 = new QToolButton(this);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton1->setText(QStringLiteral("&OK"));
    SpeedButton1->setAutoRaise(true);
    SpeedButton1->setCursor(Qt::PointingHandCursor);
    SpeedButton1->setFocusPolicy(Qt::NoFocus);
    SpeedButton1->setGeometry(270, 169, 100, 25);
    QFont negrito = font();
    negrito.setBold(true);
    SpeedButton1->setFont(negrito);
    pintaTexto(SpeedButton1, QPalette::ButtonText, Navy);

    Image2 = novaImagem(this, QStringLiteral("Image2"), QStringLiteral(":/erro/icone.png"),
                        QRect(164, 14, 53, 57));

    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    Memo1->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    Memo1->setFrameShape(QFrame::NoFrame);
    Memo1->setFocusPolicy(Qt::StrongFocus);
    Memo1->setGeometry(159, 71, 305, 90);
    pintaTexto(Memo1, QPalette::Text, Navy);
    pintaTexto(Memo1, QPalette::Base, Qt::white);
    Memo1->setPlainText(QString());
    Memo1->setContextMenuPolicy(Qt::CustomContextMenu);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    Copiarinformaestcnicas1 = PopupMenu1->addAction(QStringLiteral("Copiar informações técnicas"));
    Copiarinformaestcnicas1->setObjectName(QStringLiteral("Copiarinformaestcnicas1"));
    Fechar1 = PopupMenu1->addAction(QStringLiteral("Fechar"));
    Fechar1->setObjectName(QStringLiteral("Fechar1"));
    // Enter first: the menu names the first key, and "Return" is no Portuguese.
    Fechar1->setShortcuts({QKeySequence(Qt::Key_Enter), QKeySequence(Qt::Key_Return)});
    Fechar1->setShortcutContext(Qt::WindowShortcut);
    addAction(Fechar1); // the shortcut works while the menu is closed

    connect(Memo1, &QWidget::customContextMenuRequested, PopupMenu1,
            [this](const QPoint& at) { PopupMenu1->popup(Memo1->viewport()->mapToGlobal(at)); });
    onEvent(SpeedButton1, &QToolButton::clicked, this, &TF_Erro::SpeedButton1Click);
    onEvent(Copiarinformaestcnicas1, &QAction::triggered, this,
            &TF_Erro::Copiarinformaestcnicas1Click);
    onEvent(Fechar1, &QAction::triggered, this, &TF_Erro::SpeedButton1Click);
}

TF_Erro::~TF_Erro() = default;

QString TF_Erro::mensagemDo(const std::exception& error) {
    return mensagemTecnica(error);
}

QString TF_Erro::mensagemPrimaria(const std::exception& error) {
    return ::mensagemPrimaria(error);
}

bool TF_Erro::periodoContabilEncerrado(const std::exception& error) {
    const auto* erro = dynamic_cast<const db::Error*>(&error);
    const QString estado = erro ? erro->sqlState() : QString();
    // The type, or the code of a copy made as a plain db::Error.
    if (dynamic_cast<const db::ClosedAccountingPeriod*>(&error) ||
        estado == QLatin1String(db::ClosedAccountingPeriod::Code))
        return true;
    // Another SQLSTATE says what the error is, whatever its text: it takes
    // the ordinary path, where its message is shown, never the accounting
    // one, which shows nothing when nothing is pending.
    if (!estado.isEmpty() && estado != QLatin1String("P0001"))
        return false;
    return mensagemDo(error).contains(QLatin1String("CTB_ONLINE"), Qt::CaseSensitive);
}

void TF_Erro::Translate(const std::exception& error) {
    const QString mensagem = mensagemDo(error);
    if (dynamic_cast<const db::ConnectionLost*>(&error)) {
        // The server cannot translate anything now; the user decides whether
        // to connect again.
        sMensagemTecnica = mensagem;
        OfereceReconexao();
        return;
    }
    if (periodoContabilEncerrado(error)) {
        ProcessaInconsistenciaContabil();
        return;
    }
    // The dialog is one shared instance and may already be up, when a window
    // that keeps running inside its modal loop fails too. The new error is
    // translated at once (a failing translation leaves this call, as for any
    // error) and queued; the call that shows the dialog shows it after the
    // current one is closed, with its own technical message. The dialog on
    // screen stays as it is, and no message is lost.
    if (exibindo_) {
        const QString exibida = TraduzMensagem(mensagem, mensagemPrimaria(error));
        pendentes_.push_back({exibida, mensagem});
        return;
    }
    sMensagemTecnica = mensagem;
    exibe(TraduzMensagem(mensagem, mensagemPrimaria(error)));
    if (conexaoPerdida_) {
        conexaoPerdida_ = false;
        OfereceReconexao();
    }
}

QString TF_Erro::TraduzMensagem(const QString& mensagem, const QString& primaria) {
    const TextoDoErro traducao = traduzMensagem(mensagem, primaria);
    if (traducao.conexaoPerdida)
        conexaoPerdida_ = true;
    return traducao.texto;
}

void TF_Erro::exibe(const QString& exibida) {
    exibindo_ = true;
    const auto fim = qScopeGuard([this] { exibindo_ = false; });
    Memo1->setPlainText(linhasDoServidor(exibida));
    exec();
    while (!pendentes_.empty()) {
        const Pendente proxima = pendentes_.front();
        pendentes_.pop_front();
        sMensagemTecnica = proxima.tecnica;
        Memo1->setPlainText(linhasDoServidor(proxima.exibida));
        exec();
    }
}

void TF_Erro::ProcessaInconsistenciaContabil() {
    executa(QStringLiteral("CALL PKG_INCONSISTENCIA_CONTABIL.GRAVA_INCONSISTENCIA()"));

    FormPtr<TF_ProcessarContabilizacaoInconsistencia> form;
    std::exception_ptr falha;
    try {
        form = TF_Single_Form5::create<TF_ProcessarContabilizacaoInconsistencia>();
        F_ProcessarContabilizacaoInconsistencia = form.get();
        ModuleApplication::instance()->adoptForm(form.get());
        form->Q_Inconsistencia->close();
        form->Q_Inconsistencia->open();
        if (form->Q_Inconsistencia->recordCount() > 0)
            form->exec();
    } catch (...) {
        falha = std::current_exception();
    }
    if (form)
        form.release()->deleteLater();
    limpaInconsistencias();
    if (falha)
        std::rethrow_exception(falha);
}

void TF_Erro::SpeedButton1Click() {
    done(QDialog::Accepted);
}

QString TF_Erro::textoMemo() const {
    const QString texto = Memo1->toPlainText();
    if (texto.isEmpty())
        return {};
    QStringList linhas = texto.split(QLatin1Char('\n'));
    // A final line break ends the last line; it starts no empty one.
    if (linhas.size() > 1 && linhas.last().isEmpty())
        linhas.removeLast();
    return linhas.join(QuebraLinha) + QuebraLinha;
}

QString TF_Erro::informacoesTecnicas() const {
    const QStringList itens{QStringLiteral("****** Mensagem Exibida ******"), textoMemo(),
                            QString(), QStringLiteral("****** Mensagem Técnica ******"),
                            sMensagemTecnica};
    QString texto;
    for (const QString& item : itens)
        texto += item + QuebraLinha;
    return texto;
}

void TF_Erro::Copiarinformaestcnicas1Click() {
    QGuiApplication::clipboard()->setText(informacoesTecnicas());
}

void TF_Erro::keyPressEvent(QKeyEvent* event) {
    // No Cancel: Esc does not close the dialog.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TF_Erro::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (const QScreen* tela = screen() ? screen() : QGuiApplication::primaryScreen()) {
        QRect janela = frameGeometry();
        janela.moveCenter(tela->availableGeometry().center());
        move(janela.topLeft());
    }
    Memo1->setFocus(Qt::OtherFocusReason);
}
