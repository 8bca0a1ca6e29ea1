/*
 * Shows one label's data, status and event history, for a number that is scanned, typed or handed
 * over by another window. Reads end in processarLeitura(), which works out the label number and
 * opens the label query; the locate button opens that query directly. The query's afterOpen hook
 * then fills the fields and opens the history, whose signals refresh the status text. ocupado_ and
 * pacotePendente_ keep a scan that arrives during a read or a message until that is over.
 * FormCreate() has to run before any read, since it makes the message box.
 */
#include "inquiry/U_ConsultaEtiqueta.h"

#include "common/Rotinas.h"
#include "host/ModuleApplication.h"
#include "host/U_Datamodule_Library.h"
#include "inquiry/ConsultaEtiquetaDados.h"
#include "inquiry/HistoricoOperacoes.h"
#include "inquiry/SomEstacao.h"
#include "inquiry/U_ConsultaEtiquetaDetalhe.h"
#include "inquiry/U_ConsultaEtiquetaEnderecamento.h"
#include "inquiry/U_ImpressaoEtiquetasMensagem.h"
#include "platform/db/Query.h"
#include "platform/serial/PacketSplitter.h"
#include "platform/serial/SerialSettings.h"
#include "platform/ui/DisplayFormat.h"

#include <QCheckBox>
#include <QDir>
#include <QFocusEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QSerialPort>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <functional>

using db::Variant;

namespace {

const QColor AzulCabecalho(0, 102, 151);
const QColor CorMenu(240, 240, 240);
const QColor Verde(0, 128, 0);
const QColor Vermelho(255, 0, 0);
const QColor Cinza(128, 128, 128);
// At least one digit before the decimal mark and three after it, so half a unit keeps its leading
// zero and ends in 500.
const QString FormatoPeso = QStringLiteral("##,###,##0.000");

// The pairs of "Detalhes Etiqueta", top to bottom; the address and the
// status have controls of their own.
struct Par {
    const char* legenda;
    // Null marks the address row: the constructor then makes lblEndereco instead of a value label.
    const char* coluna;
};
const Par Pares[] = {
    {"Produto", "DESCRICAO"},
    {"Lote", "NUMERO_LOTE"},
    {"Quantidade", "QUANTIDADE"},
    {"Peso Bruto", "PESO_BRUTO"},
    {"Tara", "TARA_TOTAL"},
    {"Peso Líquido", "PESO_LIQUIDO"},
    {"Almoxarifado", "ALMOXARIFADO"},
    {"Câmara", "CAMARA"},
    {"Endereço", nullptr},
    {"Ordem Produção", "ID_TABELA_PCP"},
    {"SIF", "CODIGO_SIF"},
    {"Data Produção", "DATA_PRODUCAO"},
    {"Emissão", "DATA_ETIQUETA"},
    {"Data Validade", "DATA_VALIDADE"},
    {"Pallet", "ID_PALLET"},
    {"Situação Pallet", "SITUACAO_PALLET"},
    {"Habilitação", "SIGLA"},
};

// Picks the columns that mostrarCampos() writes with FormatoPeso. The others, QUANTIDADE included,
// appear as the value's own text.
bool ehPeso(const QString& coluna) {
    return coluna == QLatin1String("PESO_BRUTO") || coluna == QLatin1String("TARA_TOTAL") ||
           coluna == QLatin1String("PESO_LIQUIDO");
}

// A group's heading: white bold text on the blue band.
QLabel* cabecalho(const QString& texto, QWidget* parent) {
    auto* l = new QLabel(texto, parent);
    l->setAutoFillBackground(true);
    QPalette pal = l->palette();
    pal.setColor(QPalette::Window, AzulCabecalho);
    pal.setColor(QPalette::WindowText, Qt::white);
    l->setPalette(pal);
    QFont f = l->font();
    f.setBold(true);
    f.setPixelSize(13);
    l->setFont(f);
    l->setContentsMargins(6, 3, 6, 3);
    return l;
}

// Returns the framed group and hands back through corpo the empty layout below the heading, which
// the caller fills.
QFrame* grupo(const char* nome, const QString& titulo, QWidget* parent, QVBoxLayout*& corpo) {
    auto* g = new QFrame(parent);
    g->setObjectName(QLatin1String(nome));
    g->setFrameStyle(QFrame::Box | QFrame::Plain);
    // The selector names this one frame. QLabel derives from QFrame, so a plain QFrame rule would
    // draw a border round the labels inside as well.
    g->setStyleSheet(
        QStringLiteral("QFrame#%1 { border: 1px solid rgb(0,102,151); }").arg(QLatin1String(nome)));
    auto* v = new QVBoxLayout(g);
    v->setContentsMargins(1, 1, 1, 1);
    v->setSpacing(4);
    v->addWidget(cabecalho(titulo, g));
    corpo = new QVBoxLayout;
    corpo->setContentsMargins(6, 2, 6, 6);
    v->addLayout(corpo, 1);
    return g;
}

QLabel* valor(const QString& coluna, QWidget* parent) {
    auto* l = new QLabel(parent);
    l->setObjectName(coluna);
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    QPalette pal = l->palette();
    pal.setColor(QPalette::WindowText, QColor(0, 0, 128));
    l->setPalette(pal);
    l->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // An explicit minimum replaces the one a label derives from its text, so a long description
    // cannot force the grid wider than its fixed-width group.
    l->setMinimumWidth(10);
    return l;
}

// Hands one control's events to its window's handlers. A filter of its own:
// the application-wide one sees some events more than once.
class Filtro : public QObject {
public:
    Filtro(QObject* alvo, std::function<void(QEvent*)> tratar)
        : QObject(alvo)
        , tratar_(std::move(tratar)) {
        // The filter is a child of the control it watches and is deleted with it, which is why the
        // constructor can create filters without keeping a pointer.
        alvo->installEventFilter(this);
    }
    bool eventFilter(QObject*, QEvent* event) override {
        tratar_(event);
        // False passes the event on, so the control still does its own work; the handler only
        // observes, and it runs before the control does.
        return false;
    }

private:
    std::function<void(QEvent*)> tratar_;
};

// Runs an action when the scope ends, however it ends.
template <class F> struct AoSair {
    F f;
    // Destructors are noexcept by default, so an action that throws here would end the program.
    // The one used below, liberarLeitor(), is noexcept.
    ~AoSair() { f(); }
};
template <class F> AoSair(F) -> AoSair<F>;

} // namespace

// A count and not a flag, because these guards nest. lerPacote() raises it to 1 and a mensagem()
// inside it to 2; closing the box brings it back to 1, and only the end of lerPacote() reaches 0
// and looks for a waiting packet.
class TF_ConsultaEtiqueta::Ocupado {
public:
    explicit Ocupado(TF_ConsultaEtiqueta& janela)
        : janela_(janela) {
        ++janela_.ocupado_;
    }
    ~Ocupado() {
        if (--janela_.ocupado_ == 0)
            janela_.lerPendenteDepois();
    }
    // A copy would lower the count a second time for a single increment.
    Ocupado(const Ocupado&) = delete;
    Ocupado& operator=(const Ocupado&) = delete;

private:
    TF_ConsultaEtiqueta& janela_;
};

// Creates the controls before it installs the query hooks, since those hooks write to pnlStatus,
// lblEndereco and valores_ without checking them. The message box does not exist yet when this
// returns; FormCreate() adds it.
TF_ConsultaEtiqueta::TF_ConsultaEtiqueta(QWidget* parent)
    : TF_Single_Form5(parent)
    , dados_(new ConsultaEtiquetaDados(BaseLeitura(), this)) {
    setObjectName(QStringLiteral("F_ConsultaEtiqueta"));
    setWindowTitle(QStringLiteral("Consulta Etiqueta"));
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    resize(990, 614 + Panel_ToolBar->height());

    B_Sair->setText(QStringLiteral("<F10> &Sair"));
    B_Sair->setFixedWidth(90);
    btnLocalizar = newToolButton(QStringLiteral("btnLocalizar"), QStringLiteral("<F9> &Localizar"),
                                 QIcon(), QStringLiteral("Localiza Etiqueta"));
    btnLocalizar->setFixedWidth(100);
    B_DetalhesEtiqueta =
        newToolButton(QStringLiteral("B_DetalhesEtiqueta"), QStringLiteral("Detalhes"), QIcon(),
                      QStringLiteral("Detalhes Etiqueta"));
    B_DetalhesEtiqueta->setEnabled(false);
    // A click on these buttons leaves the focus in edtCodBar. If they took it, the field would
    // lose focus first and eventoEntrada() would start a read before the button's own action.
    for (QToolButton* b : {btnLocalizar, B_DetalhesEtiqueta})
        b->setFocusPolicy(Qt::NoFocus);

    auto* corpo = new QWidget(this);
    corpo->setObjectName(QStringLiteral("Panel_Corpo"));
    auto* colunas = new QHBoxLayout(corpo);
    colunas->setContentsMargins(6, 6, 6, 6);
    colunas->setSpacing(6);
    auto* esquerda = new QVBoxLayout;
    esquerda->setSpacing(6);
    colunas->addLayout(esquerda, 0);

    // ---- Leitura ----
    QVBoxLayout* leitura = nullptr;
    QFrame* gbLeitura = grupo("gbLeitura", QStringLiteral("Leitura"), corpo, leitura);
    cbCodBarManual = new QCheckBox(QStringLiteral("Informar Manualmente"), gbLeitura);
    cbCodBarManual->setObjectName(QStringLiteral("cbCodBarManual"));
    edtCodBar = new QLineEdit(gbLeitura);
    edtCodBar->setObjectName(QStringLiteral("edtCodBar"));
    QFont grande = edtCodBar->font();
    grande.setPixelSize(40);
    edtCodBar->setFont(grande);
    edtCodBar->setEnabled(false);
    pintarEntrada(CorMenu);
    leitura->addWidget(cbCodBarManual);
    leitura->addWidget(edtCodBar);
    esquerda->addWidget(gbLeitura);

    // ---- Detalhes Etiqueta ----
    QVBoxLayout* detalhes = nullptr;
    QFrame* gbDetalhes =
        grupo("gbDetalhesEtiqueta", QStringLiteral("Detalhes Etiqueta"), corpo, detalhes);
    auto* pares = new QGridLayout;
    pares->setHorizontalSpacing(8);
    pares->setVerticalSpacing(3);
    int linha = 0;
    for (const Par& par : Pares) {
        pares->addWidget(new QLabel(QString::fromUtf8(par.legenda), gbDetalhes), linha, 0);
        if (par.coluna) {
            QLabel* l = valor(QLatin1String(par.coluna), gbDetalhes);
            // mostrarCampos() walks this list to fill the labels. It holds plain pointers; the
            // labels belong to their group.
            valores_.emplace_back(QLatin1String(par.coluna), l);
            pares->addWidget(l, linha++, 1);
            continue;
        }
        // Reached for the one entry without a column. A second such entry would replace the
        // pointer and leave the first label without its text and mouse handling.
        lblEndereco = new QLabel(gbDetalhes);
        lblEndereco->setObjectName(QStringLiteral("lblEndereco"));
        QPalette pal = lblEndereco->palette();
        pal.setColor(QPalette::WindowText, QColor(0, 0, 128));
        lblEndereco->setPalette(pal);
        pares->addWidget(lblEndereco, linha++, 1);
    }
    pares->addWidget(new QLabel(QStringLiteral("Status"), gbDetalhes), linha, 0);
    pnlStatus = new QLabel(gbDetalhes);
    pnlStatus->setObjectName(QStringLiteral("pnlStatus"));
    pnlStatus->setAutoFillBackground(true);
    pnlStatus->setAlignment(Qt::AlignCenter);
    pnlStatus->setMinimumHeight(28);
    QFont status = pnlStatus->font();
    status.setBold(true);
    status.setPixelSize(16);
    pnlStatus->setFont(status);
    pares->addWidget(pnlStatus, linha++, 1);
    pares->setColumnStretch(1, 1);
    // linha is now one past the status row: the 17 pairs take rows 0 to 16, the status row 17, and
    // this empty row 18 takes the spare height, which keeps the pairs together at the top.
    pares->setRowStretch(linha, 1);
    detalhes->addLayout(pares, 1);
    esquerda->addWidget(gbDetalhes, 1);

    // ---- Histórico ----
    QVBoxLayout* historico = nullptr;
    QFrame* gbHistorico = grupo("gbHistorico", QStringLiteral("Histórico"), corpo, historico);
    grdHistorico = new THistoricoOperacoes(gbHistorico);
    grdHistorico->setObjectName(QStringLiteral("grdHistorico"));
    grdHistorico->setQuery(&dados_->operacoes());
    historico->addWidget(grdHistorico, 1);
    colunas->addWidget(gbHistorico, 1);
    gbDetalhes->setFixedWidth(400);
    gbLeitura->setFixedWidth(400);
    formLayout()->addWidget(corpo, 1);
    servidorLeitura_ = new QLabel(this);
    servidorLeitura_->setObjectName(QStringLiteral("pnlServidorLeitura"));
    servidorLeitura_->setContentsMargins(8, 2, 8, 4);
    formLayout()->addWidget(servidorLeitura_);
    // Changes announced before the connection below are missed, so the notice in force now is
    // shown directly.
    mostrarServidorLeitura(BaseLeitura().aviso());
    connect(&BaseLeitura(), &TBaseLeitura::avisoMudou, this,
            &TF_ConsultaEtiqueta::mostrarServidorLeitura);

    // ---- devices ----
    ComPort2 = new QSerialPort(this);
    ComPort2->setObjectName(QStringLiteral("ComPort2"));
    ComDataPacket2 = new serial::PacketSplitter(this);
    ComDataPacket2->setObjectName(QStringLiteral("ComDataPacket2"));
    ComDataPacket2->setMaxSize(1024);
    PlayerOK = new TSomArquivo(this);
    PlayerOK->setObjectName(QStringLiteral("PlayerOK"));
    // Without a work folder the name is empty, arquivoExiste() is false, FormShow() leaves the
    // player disabled and SomOk() beeps instead.
    PlayerOK->FileName = ArquivoPastaTrabalho(QStringLiteral("Ok.wav"));

    // Opening the label query drives the rest of the window through these hooks, so
    // processarLeitura() and btnLocalizarClick() only have to open it and need not refresh any
    // control themselves.
    db::Query& lote = dados_->loteEntrada();
    lote.afterOpen = [this](db::Query&) { Q_LoteEntradaAfterOpen(); };
    lote.afterClose = [this](db::Query&) { Q_LoteEntradaAfterClose(); };
    db::Query& operacoes = dados_->operacoes();
    operacoes.afterOpen = [this](db::Query&) { Q_OperacoesAfterOpen(); };
    // The status follows the event the user selects.
    connect(&operacoes, &db::Query::reset, this, &TF_ConsultaEtiqueta::mostrarStatus);
    connect(&operacoes, &db::Query::currentChanged, this, &TF_ConsultaEtiqueta::mostrarStatus);

    onEvent(btnLocalizar, &QToolButton::clicked, this, &TF_ConsultaEtiqueta::btnLocalizarClick);
    onEvent(B_DetalhesEtiqueta, &QToolButton::clicked, this,
            &TF_ConsultaEtiqueta::B_DetalhesEtiquetaClick);
    onEvent(cbCodBarManual, &QCheckBox::clicked, this, &TF_ConsultaEtiqueta::cbCodBarManualClick);
    // Queued: the port announces no new data while a handler of its signal
    // runs, and a read may keep a box open; scans that arrive meanwhile must
    // still reach the window.
    connect(
        ComPort2, &QSerialPort::readyRead, this,
        [this] { guarded([this] { ComDataPacket2->feed(ComPort2->readAll()); }); },
        Qt::QueuedConnection);
    onEvent(ComDataPacket2, &serial::PacketSplitter::packet, this,
            &TF_ConsultaEtiqueta::ComDataPacket2Packet);
    new Filtro(lblEndereco, [this](QEvent* e) { eventoEndereco(e); });
    new Filtro(edtCodBar, [this](QEvent* e) { eventoEntrada(e); });
}

TF_ConsultaEtiqueta::~TF_ConsultaEtiqueta() {
    // The port and the player are children of this window, which Qt deletes in the base
    // destructor, so both are still alive here.
    fecharDispositivos();
}

void TF_ConsultaEtiqueta::FormCreate() {
    TF_Single_Form5::FormCreate();
    // mensagem() and processarLeitura() use this pointer without testing it, so no read may start
    // before this line has run.
    F_Mensagem = new TF_ImpressaoEtiquetasMensagem(this);
    modoConsulta = false;
}

void TF_ConsultaEtiqueta::AbrirFormModoConsulta(const QString& numeroEtiqueta) {
    if (numeroEtiqueta.trimmed().isEmpty())
        return;
    // The flag and the text must both be set before exec(): FormShow() branches on the flag, and
    // exibirAoMostrar() reads the number from the field. FormCreate() resets the flag, so it has
    // to have run earlier.
    modoConsulta = true;
    edtCodBar->setText(numeroEtiqueta);
    exec();
}

void TF_ConsultaEtiqueta::FormShow() {
    TF_Single_Form5::FormShow();
    if (modoConsulta) {
        pintarEntrada(palette().color(QPalette::Button));
        edtCodBar->setReadOnly(true);
        cbCodBarManual->setEnabled(false);
        btnLocalizar->setVisible(false);
    } else {
        // Has to come before leitorSerial(), which decides by parametroPeriferico whether the
        // station scans or types.
        CarregaParametrizacaoPeriferico(EmpresaAtual().toInt(), NomeEstacao(), parametroPeriferico);
        if (!leitorSerial()) {
            // setChecked() does not emit clicked(), so the handler is called by hand to enable the
            // field. The box is then locked, because without a serial reader typing is the only
            // way to enter a number.
            cbCodBarManual->setChecked(true);
            cbCodBarManualClick();
            cbCodBarManual->setEnabled(false);
        }
        PlayerOK->Enabled = PlayerOK->arquivoExiste();
        if (PlayerOK->Enabled)
            PlayerOK->Open();
    }
    // Cleared before the first read, so that in inquiry mode the label
    // handed over shows its address, status and details at once.
    edtCodBar->selectAll();
    pnlStatus->setVisible(false);
    B_DetalhesEtiqueta->setEnabled(false);
    lblEndereco->clear();
    // Reading may open a modal box: only once this window is on the screen.
    QTimer::singleShot(0, this, [this] { guarded([this] { exibirAoMostrar(); }); });
}

void TF_ConsultaEtiqueta::exibirAoMostrar() {
    // The call was queued by FormShow(), and the window may have been hidden again since; then
    // neither a box nor the port is opened.
    if (!isVisible())
        return;
    if (modoConsulta)
        edtCodBarExit();
    else if (leitorSerial())
        abrirLeitor();
}

void TF_ConsultaEtiqueta::abrirLeitor() {
    if (ComPort2->isOpen())
        ComPort2->close();
    const serial::SerialSettings porta = serial::SerialSettings::load(
        QDir::current().filePath(QStringLiteral("PORT.INI")), QStringLiteral("ComPort2"));
    porta.applyTo(*ComPort2);
    // A port that fails to open does not end the window. With a serial reader configured
    // cbCodBarManual stays enabled, so the user can still tick it and type numbers.
    if (!ComPort2->open(QIODevice::ReadWrite)) {
        ComPort2->clearError();
        mensagem(QStringLiteral("Não foi possível iniciar o leitor na porta: ") + porta.port);
        return;
    }
    porta.applyLineSettings(*ComPort2);
    ComPort2AfterOpen();
}

void TF_ConsultaEtiqueta::FormDestroy() {
    TF_Single_Form5::FormDestroy();
    fecharDispositivos();
    // The box is also a child of this window. Deleting it here removes it from the child list, so
    // Qt does not delete it a second time; mensagem() must not be called afterwards.
    delete F_Mensagem;
    F_Mensagem = nullptr;
}

// May be called repeatedly: B_SairClick(), FormDestroy() and the destructor each do so, and a port
// already closed or a player already emptied is left as it is.
void TF_ConsultaEtiqueta::fecharDispositivos() noexcept {
    if (ComPort2->isOpen())
        ComPort2->close();
    PlayerOK->Close();
}

void TF_ConsultaEtiqueta::B_SairClick() {
    fecharDispositivos();
    TF_Single_Form5::B_SairClick();
}

void TF_ConsultaEtiqueta::FormKeyDown(QObject* Sender, int& Key, Qt::KeyboardModifiers Shift) {
    // The base class sees the key first. If it sets Key to 0, nothing below acts on it, since
    // edtCodBarKeyDown() ignores everything but Return and Enter.
    TF_Single_Form5::FormKeyDown(Sender, Key, Shift);
    if (Key == Qt::Key_F10) {
        Key = 0;
        B_Sair->click();
    } else if (Key == Qt::Key_F9) {
        // Also while the button is hidden (inquiry mode).
        Key = 0;
        btnLocalizarClick();
    } else if (focusWidget() == edtCodBar) {
        edtCodBarKeyDown(Key);
    }
}

void TF_ConsultaEtiqueta::edtCodBarKeyDown(int& Key) {
    if (Key != Qt::Key_Return && Key != Qt::Key_Enter)
        return;
    // The key stays in the field: the next number is typed or read there,
    // and leaving it would read the same number a second time.
    Key = 0;
    edtCodBarExit();
}

void TF_ConsultaEtiqueta::edtCodBarExit() {
    const QString texto = edtCodBar->text().trimmed();
    if (texto.isEmpty())
        return;
    // Taken only for a real read, so a blank field does not touch the count. Scans that arrive
    // from here until the return, also while a message is open, wait in pacotePendente_.
    const Ocupado ocupado(*this);
    processarLeitura(texto);
}

void TF_ConsultaEtiqueta::cbCodBarManualClick() {
    if (cbCodBarManual->isChecked()) {
        edtCodBar->setEnabled(true);
        pintarEntrada(Qt::white);
        // A disabled widget cannot take the focus, so this has to follow setEnabled(true).
        edtCodBar->setFocus();
    } else {
        pintarEntrada(CorMenu);
        edtCodBar->setEnabled(false);
    }
}

// Sets the background in all three colour groups, because a disabled field is drawn from the
// Disabled group and would otherwise keep its old colour.
void TF_ConsultaEtiqueta::pintarEntrada(const QColor& fundo) {
    QPalette pal = edtCodBar->palette();
    for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        pal.setColor(g, QPalette::Base, fundo);
    edtCodBar->setPalette(pal);
}

// A packet ends at CR LF. Emptying the splitter after each opening keeps half a scan from an
// earlier session out of the first new packet.
void TF_ConsultaEtiqueta::ComPort2AfterOpen() {
    ComDataPacket2->setEndMarker(QByteArrayLiteral("\r\n"));
    ComDataPacket2->clear();
}

void TF_ConsultaEtiqueta::ComDataPacket2Packet(const QString& Str) {
    // A scan while a read or its box is going on is not lost: the latest one
    // is read once that ends. Bytes still on their way are dropped when the
    // buffers are emptied after the read, as before.
    if (ocupado_ > 0) {
        pacotePendente_ = Str;
        return;
    }
    lerPacote(Str);
}

void TF_ConsultaEtiqueta::lerPendenteDepois() {
    if (!pacotePendente_)
        return;
    // Once the box has closed and its handler has returned.
    QTimer::singleShot(0, this, [this] {
        // Both conditions may have changed since the timer was set. If another read is running,
        // its Ocupado calls lerPendenteDepois() again at the end, so the packet is not lost; if an
        // earlier timer already took the packet, nothing is left to do.
        if (ocupado_ > 0 || !pacotePendente_)
            return;
        // Emptied before the read starts, so that a scan arriving during lerPacote() is stored as
        // a new one and not wiped afterwards, and a read that throws is not repeated.
        const QString pacote = *std::exchange(pacotePendente_, std::nullopt);
        guarded([&] { lerPacote(pacote); });
    });
}

void TF_ConsultaEtiqueta::lerPacote(const QString& Str) {
    const Ocupado ocupado(*this);
    const QString dadosEntrada = Str.trimmed();
    // The layouts are looked up by the length of the trimmed scan, with no column given: a scan of
    // 20 characters asks for 20. If there is none, the read ends with a message before the reader
    // is suspended or the label on show is changed.
    abrirParametroCodigoBarras(QString(), int(dadosEntrada.size()));
    if (dados_->parametroCodigoBarras().isEmpty()) {
        QMessageBox::information(this, windowTitle(),
                                 QStringLiteral("Códio de Barras não parametrizado!"));
        return;
    }
    suspenderLeitor();
    // Locals are destroyed in reverse order, so liberar empties the reader's buffers while ocupado
    // still holds packets back. Only after that can the count reach 0 and a waiting packet be
    // scheduled. The release also happens when processarLeitura() throws.
    AoSair liberar{[this] { liberarLeitor(); }};
    processarLeitura(dadosEntrada);
}

void TF_ConsultaEtiqueta::abrirParametroCodigoBarras(const QString& coluna, int tamanho) {
    dados_->abrirParametroCodigoBarras(coluna, tamanho);
}

void TF_ConsultaEtiqueta::processarLeitura(const QString& dadosEntrada) {
    if (dadosEntrada.isEmpty()) {
        // Only lerPacote() can bring an empty text this far, from a packet of nothing but blanks;
        // edtCodBarExit() has already turned it away.
        edtCodBar->selectAll();
        return;
    }
    NumeroCaixaLido lido;
    if (modoConsulta)
        // The window was handed a label's own number, not a barcode: a
        // layout for its length could only cut it wrong.
        lido.numeroCaixa = dadosEntrada;
    else
        lido = dados_->numeroCaixa(dadosEntrada, EmpresaAtual());
    // Inquiry mode assigns only numeroCaixa, so there this test rests on the default value of
    // valido.
    if (!lido.valido) {
        mensagem(QStringLiteral("Código de barra inválido !"));
        return;
    }
    edtCodBar->setText(lido.numeroCaixa);
    // Q_LoteEntradaAfterOpen() runs as part of this call, so by the next line the fields, the
    // address and the history already match the result, also when no label was found.
    dados_->abrirLoteEntrada(lido.numeroCaixa);
    if (dados_->loteEntrada().isEmpty()) {
        edtCodBar->clear();
        // One box serves all messages, so it is not run a second time while it is still on the
        // screen.
        if (!F_Mensagem->isVisible())
            mensagem(QStringLiteral("Caixa não localizada !"));
        return;
    }
    SomOk();
    edtCodBar->selectAll();
}

// Counterpart of liberarLeitor(), which sets the flag back; a return path between the two that
// skipped the release would leave it on. Without a serial reader both do nothing.
void TF_ConsultaEtiqueta::suspenderLeitor() noexcept {
    if (leitorSerial())
        ComDataPacket2->setDiscardNull(true);
}

void TF_ConsultaEtiqueta::liberarLeitor() noexcept {
    if (!leitorSerial())
        return;
    // Clearing a port that is not open is an error in QSerialPort, hence the test. The port is
    // emptied before the splitter, so that no part of a scan received during the read is taken for
    // the start of the next one.
    if (ComPort2->isOpen()) {
        ComPort2->clear(QSerialPort::AllDirections);
        ComPort2->clearError();
    }
    ComDataPacket2->clear();
    ComDataPacket2->setDiscardNull(false);
}

// A found label is signalled by the WAV file or, when the player is disabled or Play() returns
// false, by the beep.
void TF_ConsultaEtiqueta::SomOk() noexcept {
    if (PlayerOK->Enabled && PlayerOK->Play())
        return;
    som::Bipe();
}

// Any other value, an empty one included, counts as a station without a serial reader, where
// FormShow() switches to typing.
bool TF_ConsultaEtiqueta::leitorSerial() const {
    return parametroPeriferico.TipoLeitor == QLatin1String("S");
}

void TF_ConsultaEtiqueta::mensagem(const QString& texto) {
    F_Mensagem->preparar(texto, TF_ImpressaoEtiquetasMensagem::BotaoOk);
    // exec() keeps processing events while the box is open, the reader's among them. The guard
    // makes ComDataPacket2Packet() store such a scan instead of starting a read beneath the box.
    const Ocupado ocupado(*this);
    F_Mensagem->exec();
}

void TF_ConsultaEtiqueta::Q_LoteEntradaAfterOpen() {
    db::Query& lote = dados_->loteEntrada();
    B_DetalhesEtiqueta->setEnabled(!lote.isEmpty());
    mostrarCampos();
    db::Query& operacoes = dados_->operacoes();
    if (!lote.isEmpty()) {
        // Opening the history runs Q_OperacoesAfterOpen(), which makes pnlStatus visible, so only
        // its colour remains to be set here.
        dados_->abrirOperacoes(lote.field(QStringLiteral("NUMERO_CAIXA")).asString());
        // Read just after the opening, so the colour is that of the newest event. Selecting an
        // older event later changes the status text through mostrarStatus() but not this colour.
        // Codes other than the two tested below give grey.
        const int cor =
            operacoes.isEmpty() ? -1 : operacoes.field(QStringLiteral("COR")).asInteger();
        QPalette pal = pnlStatus->palette();
        pal.setColor(QPalette::Window, cor == ConsultaEtiquetaDados::Verde      ? Verde
                                       : cor == ConsultaEtiquetaDados::Vermelho ? Vermelho
                                                                                : Cinza);
        pal.setColor(QPalette::WindowText, Qt::white);
        pnlStatus->setPalette(pal);
    } else {
        // No label: no history of another one beside its empty fields.
        operacoes.close();
        pnlStatus->setVisible(false);
    }
    lblEndereco->setText(lote.isEmpty() ? QString()
                                        : lote.field(QStringLiteral("ENDERECO")).asString());
    // lblEnderecoMouseLeave() does nothing once the text is empty, so the bold type of an address
    // that was under the mouse has to be taken back here.
    estiloEndereco(false);
}

void TF_ConsultaEtiqueta::Q_LoteEntradaAfterClose() {
    B_DetalhesEtiqueta->setEnabled(false);
    mostrarCampos();
}

void TF_ConsultaEtiqueta::Q_OperacoesAfterOpen() {
    pnlStatus->setVisible(true);
}

void TF_ConsultaEtiqueta::mostrarCampos() {
    db::Query& lote = dados_->loteEntrada();
    const bool temLinha = lote.active() && !lote.isEmpty();
    static const ui::DisplayFormat peso(FormatoPeso);
    for (const auto& [coluna, l] : valores_) {
        // A negative index covers both the absence of a row and a column that the statement does
        // not return. The label is emptied in either case, so no value of the previous label stays
        // behind.
        const int c = temLinha ? lote.fieldIndex(coluna) : -1;
        if (c < 0) {
            l->clear();
            continue;
        }
        // The first row: the live label before a reversed one.
        const Variant v = lote.value(0, c);
        // A null weight bypasses the number format, so a missing weight is not presented as a
        // measured one.
        l->setText(ehPeso(coluna) && !v.isNull() ? peso.number(v.toDouble()) : v.toString());
    }
}

void TF_ConsultaEtiqueta::mostrarServidorLeitura(const QString& aviso) {
    servidorLeitura_->setText(aviso);
    // A hidden label takes no space in the layout, so the line disappears when there is no notice.
    servidorLeitura_->setVisible(!aviso.isEmpty());
}

void TF_ConsultaEtiqueta::mostrarStatus() {
    db::Query& operacoes = dados_->operacoes();
    // The signals tied to this method can also come when the history is closed or has no rows;
    // there is no current event to read then, and the text is emptied.
    pnlStatus->setText(operacoes.active() && !operacoes.isEmpty()
                           ? operacoes.field(QStringLiteral("STATUS")).asString()
                           : QString());
}

void TF_ConsultaEtiqueta::btnLocalizarClick() {
    // Uses the text as the label number as it stands, without the barcode layout. There is no
    // sound and no message either: an unknown number just empties the fields through
    // Q_LoteEntradaAfterOpen().
    dados_->abrirLoteEntrada(edtCodBar->text().trimmed());
}

void TF_ConsultaEtiqueta::B_DetalhesEtiquetaClick() {
    // F9, Return and scans change the label, and the button is enabled only while one is loaded.
    // The test keeps a direct call from reading fields of a query without a row.
    if (!B_DetalhesEtiqueta->isEnabled())
        return;
    db::Query& lote = dados_->loteEntrada();
    FormPtr<TF_ConsultaEtiquetaDetalhe> detalhe =
        TF_Single_Form5::create<TF_ConsultaEtiquetaDetalhe>(this);
    detalhe->exibirDetalhes(lote.field(QStringLiteral("ID_LOTE_ENTRADA")).value().toInt64(),
                            lote.field(QStringLiteral("DATA_PRODUCAO")).asDateTime().date());
}

void TF_ConsultaEtiqueta::lblEnderecoClick() {
    // An empty text means that no label is loaded or that it has no address, so there is no ID to
    // look up or nothing to follow.
    if (lblEndereco->text().isEmpty())
        return;
    FormPtr<TF_ConsultaEtiquetaEnderecamento> enderecamento =
        TF_Single_Form5::create<TF_ConsultaEtiquetaEnderecamento>(this);
    const std::int64_t id =
        dados_->loteEntrada().field(QStringLiteral("ID_LOTE_ENTRADA")).value().toInt64();
    // The window is shown only if abrir() returns true; otherwise the user gets a message in place
    // of an empty list.
    if (enderecamento->abrir(id))
        enderecamento->exec();
    else
        mensagem(QStringLiteral("Etiqueta sem Histórico de Endereçamento!"));
}

void TF_ConsultaEtiqueta::lblEnderecoMouseEnter() {
    if (lblEndereco->text().isEmpty())
        return;
    lblEndereco->setCursor(Qt::PointingHandCursor);
    estiloEndereco(true);
}

void TF_ConsultaEtiqueta::lblEnderecoMouseLeave() {
    if (lblEndereco->text().isEmpty())
        return;
    lblEndereco->unsetCursor();
    estiloEndereco(false);
}

// The address stays underlined like a link at all times, and only the weight changes while the
// mouse is over it.
void TF_ConsultaEtiqueta::estiloEndereco(bool destacado) {
    QFont f = lblEndereco->font();
    f.setUnderline(true);
    f.setBold(destacado);
    lblEndereco->setFont(f);
}

void TF_ConsultaEtiqueta::eventoEndereco(QEvent* event) {
    switch (event->type()) {
    case QEvent::Enter:
        guarded([this] { lblEnderecoMouseEnter(); });
        break;
    case QEvent::Leave:
        guarded([this] { lblEnderecoMouseLeave(); });
        break;
    case QEvent::MouseButtonRelease: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        // Qt sends the release to the widget that was pressed, even if the mouse has moved away.
        // Testing the position lets the user cancel a click by dragging off the address before
        // letting go.
        if (mouse->button() == Qt::LeftButton &&
            lblEndereco->rect().contains(mouse->position().toPoint()))
            guarded([this] { lblEnderecoClick(); });
        break;
    }
    default:
        break;
    }
}

void TF_ConsultaEtiqueta::eventoEntrada(QEvent* event) {
    if (event->type() != QEvent::FocusOut)
        return;
    // Leaving the field for another control of this window; a box or
    // another window taking the focus is no exit.
    const Qt::FocusReason motivo = static_cast<QFocusEvent*>(event)->reason();
    // Tab or a click on the check box counts as leaving the field. The box opened by mensagem()
    // takes the focus with ActiveWindowFocusReason; without this test, a message about a bad
    // number would cause that number to be read again.
    if (motivo != Qt::ActiveWindowFocusReason && motivo != Qt::PopupFocusReason)
        guarded([this] { edtCodBarExit(); });
}
