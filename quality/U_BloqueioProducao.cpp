#include "quality/U_BloqueioProducao.h"

#include "common/C_PesquisaGlobal5.h"
#include "common/Espera.h"
#include "common/NumEdit.h"
#include "common/Rotinas.h"
#include "host/ErrorRouting.h"
#include "host/U_Datamodule_Library.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/ui/ButtonHandlers.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/DateEdit.h"
#include "quality/FiltrosBloqueio.h"
#include "quality/IconesBarra.h"
#include "quality/ListasBloqueioProducao.h"
#include "common/SqlResource.h"
#include "quality/TabelaFiltrosEtiquetas.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMessageBox>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

using db::Variant;
using Grupo = FiltroCodigo::Grupo;

TF_BloqueioProducao* F_BloqueioProducao = nullptr;

namespace {

// The optional sections of the labels statement, all switched per search.
const QStringList kSecoesLoteEntrada = {
    "P_EMPRESA",
    "P_ALMOXARIFADO",
    "P_LINHA_PRODUCAO",
    "P_SEM_LINHA_PRODUCAO",
    "P_DATA_BLOQUEIO",
    "P_DATA_PRODUCAO",
    "P_DATA_EMBALAGEM",
    "P_DATA_ABATE",
    "P_CAMARA",
    "P_ENDERECO",
    "P_PALLET",
    "P_ORDEM_PRODUCAO",
    "P_ORDEM_VENDA",
    "P_DESTINO",
    "P_PRODUTO",
    "P_ETIQUETA",
    "P_RECEPCAO",
    "P_BO",
    "P_ETIQUETAS_ATIVAS",
    "P_ORDEM_RECEBIMENTO",
    "P_ID_RASTREIO_ORIGEM",
    "P_DOCUMENTO_ORIGEM",
    "P_LOTE_ORIGEM",
    "P_SIF_ORIGEM",
    "P_RASTREABILIDADE",
    "P_SIF",
};

// Rows of filters close together: with both filter panels open the labels
// tab must still fit a 1366 x 768 screen above a list of some rows.
constexpr int EspacoFiltros = 2;

QGridLayout* gradeFiltros(QWidget* painel) {
    auto* grade = new QGridLayout(painel);
    grade->setContentsMargins(0, 0, 0, 0);
    grade->setVerticalSpacing(EspacoFiltros);
    return grade;
}

} // namespace

// ---- construction -----------------------------------------------------------

TF_BloqueioProducao::TF_BloqueioProducao(QWidget* parent)
    : TF_Single_Form5(parent) {
    setObjectName("F_BloqueioProducao");
    setWindowTitle("Controle de Qualidade");
    setWindowState(Qt::WindowMaximized);

    auto consulta = [this](const QString& nome, const QString& recurso) {
        auto* q = new db::Query(Data_Base(), this);
        q->setObjectName(nome);
        if (!recurso.isEmpty())
            q->setSqlText(sqlResource(recurso));
        return q;
    };
    Q_LoteEntrada = consulta("Q_LoteEntrada", "lista_etiquetas.sql");
    Q_Linha = consulta("Q_Linha", "linhas_producao.sql");
    Qr_Bloqueio_Lote_Entrada =
        consulta("Qr_Bloqueio_Lote_Entrada", "lista_documentos_bloqueados.sql");
    Qr_Bloqueio_Devolucao = consulta("Qr_Bloqueio_Devolucao", "lista_devolucoes.sql");

    montaBarraFerramentas();
    auto* corpo = new QWidget(this);
    auto* layout = new QVBoxLayout(corpo);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(montaBarraEmpresa());
    filtros_ = std::make_unique<TFiltrosCodigo>(
        [this](const QString& p) { return valorDoContexto(p); },
        [this](const QString& texto) { avisa(texto); }, edtEmpresa);
    PgC_ControleQualidade = new QTabWidget(corpo);
    PgC_ControleQualidade->setObjectName("PgC_ControleQualidade");
    PgC_ControleQualidade->addTab(montaAbaEtiquetas(), "Etiquetas");
    PgC_ControleQualidade->addTab(montaAbaDocumentos(), "Documentos Bloqueados");
    PgC_ControleQualidade->addTab(montaAbaDevolucoes(), "Devoluções");
    layout->addWidget(PgC_ControleQualidade, 1);
    formLayout()->addWidget(corpo, 1);

    ligaAbaEtiquetas();
    ligaFiltrosCodigo();
    ligaAbasBloqueio();
}

TF_BloqueioProducao::~TF_BloqueioProducao() {
    // The queries go before the grids that show them.
    for (TListaSelecao* l : listas_)
        l->grid->setQuery(nullptr);
}

void TF_BloqueioProducao::montaBarraFerramentas() {
    B_Localizar =
        newToolButton("B_Localizar", "&Localizar", iconeBarra(IconeBarra::Localizar), "Localizar ");
    B_Bloquear = newToolButton("B_Bloquear", "&Bloquear", iconeBarra(IconeBarra::Bloquear),
                               "Bloquear Registros Selecionados");
    B_Desbloquear =
        newToolButton("B_Desbloquear", "&Desbloquear", iconeBarra(IconeBarra::Desbloquear),
                      "Desbloquear Registros Selecionados");
    B_ConsultaEtiqueta =
        newToolButton("B_ConsultaEtiqueta", "&Consulta Etiqueta",
                      iconeBarra(IconeBarra::ConsultaEtiqueta), "Consulta Etiqueta Selecionada");
    // Alt+L belongs to Localizar.
    B_LimparFiltro = newToolButton("B_LimparFiltro", "Limpar &Filtros",
                                   iconeBarra(IconeBarra::LimparFiltro), "Limpar Filtros da Tela");
    B_ConsultaEtiqueta->setEnabled(false);
    onEvent(B_Localizar, &QToolButton::clicked, this, &TF_BloqueioProducao::B_LocalizarClick);
    onEvent(B_LimparFiltro, &QToolButton::clicked, this, &TF_BloqueioProducao::B_LimparFiltroClick);
    onEvent(B_Bloquear, &QToolButton::clicked, this, &TF_BloqueioProducao::B_BloquearClick);
    onEvent(B_Desbloquear, &QToolButton::clicked, this, &TF_BloqueioProducao::B_DesbloquearClick);
    onEvent(B_ConsultaEtiqueta, &QToolButton::clicked, this,
            &TF_BloqueioProducao::B_ConsultaEtiquetaClick);
}

QWidget* TF_BloqueioProducao::montaBarraEmpresa() {
    auto* barra = new QWidget(this);
    auto* linha = new QHBoxLayout(barra);
    linha->setContentsMargins(0, 0, 0, 0);
    linha->addWidget(new QLabel("Empresa", barra));
    edtEmpresa = campoCodigo("edtEmpresa", barra);
    edtEmpresa->setShowSeparator(true);
    btnEmpresa = botaoPesquisaCodigo("btnEmpresa", barra);
    lblEmpresa = rotuloDescricao("lblEmpresa", "<Todas>", barra);
    linha->addWidget(edtEmpresa);
    linha->addWidget(btnEmpresa);
    linha->addWidget(lblEmpresa);
    linha->addStretch(1);
    return barra;
}

void TF_BloqueioProducao::montaFiltrosCodigo(Grupo grupo, QGridLayout* grade, QWidget* pai) {
    for (const LinhaFiltro& l : tabelaFiltrosEtiquetas()) {
        if (l.filtro.grupo != grupo)
            continue;
        CampoFiltro& c = filtros_->adiciona(l.filtro, grade, pai);
        if (l.numero)
            this->*l.numero = c.numero;
        else
            this->*l.texto = c.campo;
        this->*l.botao = c.botao;
        this->*l.descricao = c.descricao;
    }
}

QWidget* TF_BloqueioProducao::montaAbaEtiquetas() {
    TbS_Etiquetas = new QWidget(this);
    TbS_Etiquetas->setObjectName("TbS_Etiquetas");
    auto* pagina = new QVBoxLayout(TbS_Etiquetas);
    pagina->setContentsMargins(2, 2, 2, 2);
    pagina->setSpacing(EspacoFiltros);

    // Top filters.
    auto* topo = new QWidget(TbS_Etiquetas);
    auto* gradeTopo = gradeFiltros(topo);
    RdG_Situacao = new TRadioGroup("Situação", {"Desbloqueados", "Bloqueados", "Todos"}, 3, topo);
    RdG_Situacao->setObjectName("RdG_Situacao");
    gradeTopo->addWidget(RdG_Situacao, 0, 0, 1, 2);
    montaFiltrosCodigo(Grupo::Principal, gradeTopo, topo);
    ckbxListarSomenteProdSemLinha =
        new QCheckBox("Listar somente produtos sem linha de produção", topo);
    ckbxListarSomenteProdSemLinha->setObjectName("ckbxListarSomenteProdSemLinha");
    gradeTopo->addWidget(ckbxListarSomenteProdSemLinha, 3, 0, 1, 2);
    RdG_SituacaoEtiquetas = new TRadioGroup("", {"Etiquetas Ativas", "Todas"}, 2, topo);
    RdG_SituacaoEtiquetas->setObjectName("RdG_SituacaoEtiquetas");
    gradeTopo->addWidget(RdG_SituacaoEtiquetas, 0, 2, 1, 2);
    const LinhaPeriodo bloqueio = linhaPeriodo(
        {"ckbDataBloqueio", "lblDataBloqueio", "edtDataBloqueioIni", "edtDataBloqueioFim"},
        "Data Bloqueio", topo);
    std::tie(ckbDataBloqueio, lblDataBloqueio, edtDataBloqueioIni, edtDataBloqueioFim) =
        std::tuple(bloqueio.caixa, bloqueio.legenda, bloqueio.inicio, bloqueio.fim);
    gradeTopo->addLayout(
        emLinha({ckbDataBloqueio, lblDataBloqueio, edtDataBloqueioIni, edtDataBloqueioFim}), 3, 2,
        1, 2);
    pagina->addWidget(topo);

    // Date filters, the label number and the links.
    auto* datas = new QWidget(TbS_Etiquetas);
    auto* gradeDatas = gradeFiltros(datas);
    struct {
        QString sufixo, legenda;
        bool comHora;
        QCheckBox*& caixa;
        TLinkLabel*& rotulo;
        ui::DateEdit *&inicio, *&fim;
    } periodos[] = {
        {"DataProducao", "Data Produção", false, ckbDataProducao, lblDataProducao,
         edtDataProducaoIni, edtDataProducaoFim},
        {"DataEmbalagem", "Data Embalagem", true, ckbDataEmbalagem, lblDataEmbalagem,
         edtDataEmbalagemIni, edtDataEmbalagemFim},
        {"DataAbate", "Data Abate", false, ckbDataAbate, lblDataAbate, edtDataAbateIni,
         edtDataAbateFim},
    };
    int linha = 0;
    for (auto& p : periodos) {
        const LinhaPeriodo l = linhaPeriodo({"ckb" + p.sufixo, "lbl" + p.sufixo,
                                             "edt" + p.sufixo + "Ini", "edt" + p.sufixo + "Fim"},
                                            p.legenda, datas, p.comHora);
        std::tie(p.caixa, p.rotulo, p.inicio, p.fim) =
            std::tuple(l.caixa, l.legenda, l.inicio, l.fim);
        gradeDatas->addLayout(emLinha({l.caixa, l.legenda, l.inicio, l.fim}), linha++, 0, 1, 4);
    }
    ckbEtiqueta = new QCheckBox("Etiqueta", datas);
    ckbEtiqueta->setObjectName("ckbEtiqueta");
    edtEtiqueta = new QLineEdit(datas);
    edtEtiqueta->setObjectName("edtEtiqueta");
    edtEtiqueta->setEnabled(false);
    gradeDatas->addWidget(ckbEtiqueta, 3, 0, 1, 2);
    gradeDatas->addWidget(edtEtiqueta, 3, 2, 1, 2);
    lblMostrarMenosMais = new TLinkLabel("Mostrar Mais", datas);
    lblMostrarMenosMais->setObjectName("lblMostrarMenosMais");
    lblMostrarRastreioOrigem = new TLinkLabel("Mostrar Rastreio Origem", datas);
    lblMostrarRastreioOrigem->setObjectName("lblMostrarRastreioOrigem");
    gradeDatas->addWidget(lblMostrarMenosMais, 0, 5);
    gradeDatas->addWidget(lblMostrarRastreioOrigem, 1, 5);
    gradeDatas->setColumnStretch(4, 1);
    pagina->addWidget(datas);

    // Further filters.
    pnlFiltros2 = new QWidget(TbS_Etiquetas);
    pnlFiltros2->setObjectName("pnlFiltros2");
    auto* mais = gradeFiltros(pnlFiltros2);
    montaFiltrosCodigo(Grupo::Mais, mais, pnlFiltros2);
    edtRastreabilidade = new QLineEdit(pnlFiltros2);
    edtRastreabilidade->setObjectName("edtRastreabilidade");
    edtSIF = new QLineEdit(pnlFiltros2);
    edtSIF->setObjectName("edtSIF");
    mais->addWidget(new QLabel("Rastreabilidade", pnlFiltros2), 0, 2);
    mais->addWidget(edtRastreabilidade, 0, 3);
    mais->addWidget(new QLabel("SIF", pnlFiltros2), 1, 2);
    mais->addWidget(edtSIF, 1, 3);
    // Enter moves through the fields row by row, as the panel reads.
    for (auto [antes, depois] : {std::pair<QWidget*, QWidget*>{edtDestino, edtRastreabilidade},
                                 {edtRastreabilidade, edtSIF},
                                 {edtSIF, edtRecepcao},
                                 {edtRecepcao, edtBO}})
        setTabOrder(antes, depois);
    pnlFiltros2->setVisible(false);
    pagina->addWidget(pnlFiltros2);

    // Origin filters.
    pnlFiltrosRastreioOrigem = new QWidget(TbS_Etiquetas);
    pnlFiltrosRastreioOrigem->setObjectName("pnlFiltrosRastreioOrigem");
    auto* origem = gradeFiltros(pnlFiltrosRastreioOrigem);
    montaFiltrosCodigo(Grupo::Origem, origem, pnlFiltrosRastreioOrigem);
    for (auto [antes, depois] : {std::pair<QWidget*, QWidget*>{edtRastreioOrigem, edtSIFOrigem},
                                 {edtSIFOrigem, edtDocumento},
                                 {edtDocumento, edtLoteOrigem}})
        setTabOrder(antes, depois);
    pnlFiltrosRastreioOrigem->setVisible(false);
    pagina->addWidget(pnlFiltrosRastreioOrigem);

    TListaSelecao* etiquetas = listaEtiquetas(*Q_LoteEntrada, TbS_Etiquetas, pagina);
    etiquetas->reabrir = [this](int selecionar) { return reabreEtiquetas(selecionar); };
    listas_.push_back(etiquetas);
    cxGridLoteEntrada = etiquetas->grid;
    Spb_DetalhesBloqueio = etiquetas->detalhes;
    onEvent(Spb_DetalhesBloqueio, &QToolButton::clicked, this,
            &TF_BloqueioProducao::Spb_DetalhesBloqueioClick);
    b_SelecionarTodos = etiquetas->selecionarTodos;
    b_DesmarcarTodos = etiquetas->desmarcarTodos;
    b_InverterSelecao = etiquetas->inverterSelecao;
    Spb_ExportaExcel = etiquetas->exportar;
    Lbl_QtdeSelecionado = etiquetas->lblQuantidade;
    Lbl_PesoSelecionado = etiquetas->lblPeso;
    return TbS_Etiquetas;
}

// ---- wiring -------------------------------------------------------------------

void TF_BloqueioProducao::ligaAbaEtiquetas() {
    for (TListaSelecao* l : listas_)
        l->query->afterClose = [l](db::Query&) { l->zerarTotais(); };
    Q_LoteEntrada->afterOpen = [this](db::Query&) { Q_LoteEntradaAfterOpen(); };
    Q_LoteEntrada->afterScroll = [this](db::Query&) { Q_LoteEntradaAfterScroll(); };
    Q_LoteEntrada->afterClose = [this](db::Query&) { Q_LoteEntradaAfterClose(); };
    onEvent(cxGridLoteEntrada, &ui::DataGrid::rowDoubleClicked, this,
            &TF_BloqueioProducao::cxGridLoteEntradaDblClick);

    onEvent(PgC_ControleQualidade, &QTabWidget::currentChanged, this,
            &TF_BloqueioProducao::PgC_ControleQualidadeChange);
    onEvent(RdG_Situacao, &TRadioGroup::clicked, this, &TF_BloqueioProducao::RdG_SituacaoClick);
    onEvent(RdG_SituacaoEtiquetas, &TRadioGroup::clicked, this,
            &TF_BloqueioProducao::RdG_SituacaoClick);
    for (QCheckBox* caixa : {ckbDataBloqueio, ckbDataProducao, ckbDataEmbalagem, ckbDataAbate})
        connect(caixa, &QCheckBox::clicked, this,
                [this, caixa] { guarded([&] { ckbDataClick(caixa); }); });
    onEvent(ckbEtiqueta, &QCheckBox::clicked, this, &TF_BloqueioProducao::ckbEtiquetaClick);
    onEvent(edtEtiqueta, &QLineEdit::editingFinished, this, &TF_BloqueioProducao::edtEtiquetaExit);
    onEvent(ckbxListarSomenteProdSemLinha, &QCheckBox::clicked, this,
            &TF_BloqueioProducao::ckbxListarSomenteProdSemLinhaClick);
    onEvent(lblMostrarMenosMais, &TLinkLabel::clicked, this,
            &TF_BloqueioProducao::lblMostrarMenosMaisClick);
    onEvent(lblMostrarRastreioOrigem, &TLinkLabel::clicked, this,
            &TF_BloqueioProducao::lblMostrarRastreioOrigemClick);
    onEvent(btnEmpresa, &QToolButton::clicked, this, &TF_BloqueioProducao::btnEmpresaClick);
    onEvent(edtEmpresa, &TNumEdit::OnExit, this, &TF_BloqueioProducao::edtEmpresaExit);
}

void TF_BloqueioProducao::ligaFiltrosCodigo() {
    for (const auto& c : filtros_->campos()) {
        CampoFiltro* campo = c.get();
        connect(campo->botao, &QToolButton::clicked, this,
                [this, campo] { guarded([&] { filtros_->pesquisa(*campo); }); });
        auto saida = [this, campo] { guarded([&] { filtros_->valida(*campo); }); };
        if (campo->numero)
            connect(campo->numero, &TNumEdit::OnExit, this, saida);
        else
            connect(campo->campo, &QLineEdit::editingFinished, this, saida);
    }
}

// ---- start-up and tabs --------------------------------------------------------

void TF_BloqueioProducao::FormCreate() {
    TF_Single_Form5::FormCreate();
    B_Bloquear->setEnabled(false);
    B_Desbloquear->setEnabled(false);
}

void TF_BloqueioProducao::FormShow() {
    db::Query parametros(Data_Base());
    parametros.setSqlText(sqlResource("parametros_empresa.sql"));
    parametros.param("codigo_empresa").setInteger(EmpresaAtual().toInt());
    parametros.open();
    V_AtivaBloqueioDevolucao = parametros.isEmpty() ? 0 : parametros.field("ATIVA").asInteger();
    PgC_ControleQualidade->setTabVisible(AbaDevolucoes, V_AtivaBloqueioDevolucao == 1);

    TF_Single_Form5::FormShow();

    vExecutandoOnExit = false;
    lblMostrarMenosMais->setText("Mostar Mais");
    pnlFiltros2->setVisible(false);

    Q_Linha->close();
    Q_Linha->open();
    empresaCorrente = Q_Linha->isEmpty() ? 0 : Q_Linha->field("CODIGO_EMPRESA").asInteger();

    {
        const QSignalBlocker quiet(PgC_ControleQualidade);
        PgC_ControleQualidade->setCurrentIndex(AbaEtiquetas);
    }
    coloreCamposData();
    Spb_DetalhesBloqueio->setEnabled(!Q_LoteEntrada->isEmpty());
    Spb_DetalhesDocumentosBloqueio->setEnabled(!Qr_Bloqueio_Lote_Entrada->isEmpty());
    Spb_DetalhesDevolucaoBloqueio->setEnabled(false);
    ui::disableButtonsWithoutHandlers(*this);
    setWindowState(windowState() | Qt::WindowMaximized);
}

int TF_BloqueioProducao::abaAtiva() const {
    return PgC_ControleQualidade->currentIndex();
}

void TF_BloqueioProducao::PgC_ControleQualidadeChange() {
    B_Bloquear->setEnabled(false);
    B_ConsultaEtiqueta->setEnabled(false);
    Spb_DetalhesBloqueio->setEnabled(false);
    if (abaAtiva() == AbaEtiquetas) {
        B_Desbloquear->setEnabled(false);
        Q_LoteEntrada->close();
        if (edtEmpresa->Value() != 0 && edtAlmoxarifado->Value() != 0)
            B_LocalizarClick();
        return;
    }
    if (edtEmpresa->Value() != 0)
        B_LocalizarClick();
}

void TF_BloqueioProducao::FormKeyDown(QObject* Sender, int& Key, Qt::KeyboardModifiers Shift) {
    TF_Single_Form5::FormKeyDown(Sender, Key, Shift);
    if (Key != Qt::Key_F3)
        return;
    // F3 in a code field clicks its lookup button; the origin filters have none.
    // The key is spent: after the lookup it must not reach the window again.
    if (Sender == edtEmpresa) {
        Key = 0;
        btnEmpresa->click();
    } else if (teclaPesquisaAbas(Sender) || filtros_->teclaPesquisa(Sender)) {
        Key = 0;
    }
}

void TF_BloqueioProducao::avisa(const QString& texto) {
    QMessageBox::warning(this, windowTitle(), texto, QMessageBox::Ok);
}

void TF_BloqueioProducao::coloreCamposData() {
    for (QWidget* w : std::initializer_list<QWidget*>{
             edtDataBloqueioIni, edtDataBloqueioFim, edtDataProducaoIni, edtDataProducaoFim,
             edtDataEmbalagemIni, edtDataEmbalagemFim, edtDataAbateIni, edtDataAbateFim,
             edtEtiqueta, Edt_DataBloqueioInicio, Edt_DataBloqueioFinal, ComboOperador,
             Edt_Documento, Edt_PeriodoInicio, Edt_PeriodoFinal, ComboOperadorDevolucao,
             Edt_DocumentoDevolucao})
        ui::colourByState(w);
}

void TF_BloqueioProducao::fechaListas() {
    for (TListaSelecao* l : listas_)
        l->query->close();
}

// ---- lookups and validation ---------------------------------------------------

db::Variant TF_BloqueioProducao::valorDoContexto(const QString& parametro) const {
    if (parametro == QLatin1String("EMPRESA"))
        return Variant(std::int64_t(edtEmpresa->Value()));
    // The lookups follow the company chosen; without one, the company of the
    // first production line the user may see.
    if (parametro == QLatin1String("LC"))
        return Variant(edtEmpresa->Value() > 0 ? std::int64_t(edtEmpresa->Value())
                                               : std::int64_t(empresaCorrente));
    if (parametro == QLatin1String("CAMARA"))
        return Variant(std::int64_t(edtCamara->Value()));
    if (parametro == QLatin1String("ORDEM_RECEBIMENTO"))
        return Variant(std::int64_t(edtOrdemRecebimento->Value()));
    throw db::Error(QStringLiteral("No value for parameter '%1'").arg(parametro));
}

void TF_BloqueioProducao::btnClick(QToolButton* Sender) {
    if (CampoFiltro* campo = filtros_->doWidget(Sender))
        filtros_->pesquisa(*campo);
}

void TF_BloqueioProducao::btnEmpresaClick() {
    const Variant escolhido = F_PesquisaGlobal5->Open(sqlResource("pesquisa_empresa.sql"), 1, 2, 1,
                                                      pgWordSearch, QString());
    if (escolhido.isNull())
        return;
    edtEmpresa->setText(escolhido.toString());
    edtEmpresaExit();
}

bool TF_BloqueioProducao::validarCodigo(TNumEdit* Sender) {
    CampoFiltro* campo = filtros_->doWidget(Sender);
    return !campo || filtros_->valida(*campo);
}

void TF_BloqueioProducao::edtEmpresaExit() {
    const long long empresa = static_cast<long long>(edtEmpresa->Value());
    // Another company's rows and ticks must not stay on screen.
    if (empresa != empresaListada_)
        fechaListas();
    empresaListada_ = empresa;
    if (empresa == 0) {
        lblEmpresa->setText("<Todas>");
        return;
    }
    db::Query q(Data_Base());
    q.setSqlText(sqlResource("valida_empresa.sql"));
    q.param("CHAVE").setInteger(empresa);
    q.open();
    // The policy hides a company without rights; its code still exists.
    const bool permitida = !q.field("DESCRICAO").isNull();
    if (!permitida) {
        avisa(q.field("CADASTRADA").asInteger() == 1
                  ? QStringLiteral("ATENÇÃO! Usuário sem permissão para a Empresa informada. "
                                   "Por favor verifique.")
                  : QStringLiteral("Empresa não Encontrada!"));
        edtEmpresa->clear();
        lblEmpresa->clear();
        edtEmpresa->setFocus();
        return;
    }
    lblEmpresa->setText(q.field("DESCRICAO").asString());
}

void TF_BloqueioProducao::edtOrigemExit(QWidget* Sender) {
    if (CampoFiltro* campo = filtros_->doWidget(Sender))
        filtros_->valida(*campo);
}

void TF_BloqueioProducao::defineCodigo(TNumEdit* campo, double valor) {
    campo->setValue(valor);
    if (campo == edtEmpresa)
        edtEmpresaExit();
    else
        validarCodigo(campo);
}

// ---- filters -------------------------------------------------------------------

void TF_BloqueioProducao::RdG_SituacaoClick() {
    Q_LoteEntrada->close();
    if (edtEmpresa->Value() != 0 && edtAlmoxarifado->Value() != 0)
        B_LocalizarClick();
}

void TF_BloqueioProducao::preencheDatas(QCheckBox* caixa, ui::DateEdit* inicio, ui::DateEdit* fim,
                                        bool comHora) {
    if (!caixa->isChecked())
        return;
    const QDateTime agora = db::fromDays(DataHoraServidor());
    const QDateTime valor = comHora ? agora : QDateTime(agora.date(), QTime(0, 0));
    for (ui::DateEdit* campo : {inicio, fim})
        if (campo->isEmpty())
            campo->setValue(valor);
}

void TF_BloqueioProducao::ckbDataClick(QCheckBox* Sender) {
    const QString y = Sender->objectName().mid(3);
    auto* inicio = findChild<ui::DateEdit*>("edt" + y + "Ini");
    auto* fim = findChild<ui::DateEdit*>("edt" + y + "Fim");
    Q_LoteEntrada->close();
    inicio->clearValue();
    fim->clearValue();
    inicio->setEnabled(Sender->isChecked());
    fim->setEnabled(Sender->isChecked());
    if (Sender->isChecked()) {
        if (ckbEtiqueta->isChecked()) {
            ckbEtiqueta->setChecked(false);
            ckbEtiquetaClick();
        }
        if (inicio->isVisible())
            inicio->setFocus();
        preencheDatas(ckbDataBloqueio, edtDataBloqueioIni, edtDataBloqueioFim, false);
        preencheDatas(ckbDataProducao, edtDataProducaoIni, edtDataProducaoFim, false);
        preencheDatas(ckbDataEmbalagem, edtDataEmbalagemIni, edtDataEmbalagemFim, true);
    }
    coloreCamposData();
}

void TF_BloqueioProducao::ckbEtiquetaClick() {
    if (ckbEtiqueta->isChecked()) {
        for (QCheckBox* caixa : {ckbDataBloqueio, ckbDataProducao, ckbDataAbate}) {
            if (caixa->isChecked()) {
                caixa->setChecked(false);
                ckbDataClick(caixa);
            }
        }
        ckbEtiqueta->setFocus();
    }
    edtEtiqueta->clear();
    edtEtiqueta->setEnabled(ckbEtiqueta->isChecked());
    ui::colourByState(edtEtiqueta);
}

void TF_BloqueioProducao::ckbxListarSomenteProdSemLinhaClick() {
    const bool semLinha = ckbxListarSomenteProdSemLinha->isChecked();
    edtLinhaProd->setEnabled(!semLinha);
    btnLinhaProd->setEnabled(!semLinha);
    lblLinhaProd->setEnabled(!semLinha);
    if (semLinha) {
        edtLinhaProd->setValue(0);
        lblLinhaProd->setText("<Todas>");
    }
}

// The panels take the height their filters need, no blank rows: the list
// under them keeps its rows on a short screen.
void TF_BloqueioProducao::lblMostrarMenosMaisClick() {
    const bool mostra = lblMostrarMenosMais->text() != "Mostar Menos";
    pnlFiltros2->setVisible(mostra);
    lblMostrarMenosMais->setText(mostra ? "Mostar Menos" : "Mostar Mais");
}

void TF_BloqueioProducao::lblMostrarRastreioOrigemClick() {
    const bool mostra = lblMostrarRastreioOrigem->text() != "Ocultar Rastreio Origem";
    pnlFiltrosRastreioOrigem->setVisible(mostra);
    lblMostrarRastreioOrigem->setText(mostra ? "Ocultar Rastreio Origem"
                                             : "Mostrar Rastreio Origem");
}

void TF_BloqueioProducao::edtEtiquetaExit() {
    const QString digitado = edtEtiqueta->text();
    if (digitado.isEmpty())
        return;
    const QString aparado = digitado.trimmed();
    const bool pallet = aparado.startsWith(QLatin1Char('P'));
    const QString numero = pallet ? aparado.mid(1) : digitado;

    db::Query q(Data_Base());
    q.setSqlText(sqlResource(pallet ? "etiqueta_por_pallet.sql" : "etiqueta_por_caixa.sql"));
    q.param("NUMERO").setText(numero);
    // A pallet code that is no number matches no pallet; the server is not asked.
    bool numeroPallet = true;
    if (pallet)
        numero.toLongLong(&numeroPallet);
    if (numeroPallet)
        q.open();
    if (!numeroPallet || q.isEmpty()) {
        avisa("ATENÇÃO! Etiqueta não localizada. Por favor verifique.");
        edtEtiqueta->clear();
        for (TNumEdit* campo : {edtEmpresa, edtAlmoxarifado, edtProduto})
            defineCodigo(campo, 0);
        return;
    }
    defineCodigo(edtEmpresa, q.field("CODIGO_EMPRESA").asFloat());
    defineCodigo(edtAlmoxarifado, q.field("CODIGO_ALMOXARIFADO").asFloat());
    defineCodigo(edtProduto, q.field("CODIGO_PRODUTO").asFloat());
    if (pallet) {
        defineCodigo(edtPallet, numero.toDouble());
        edtEtiqueta->clear();
    }
    if (!vExecutandoOnExit) {
        vExecutandoOnExit = true;
        try {
            B_LocalizarClick();
            if (pallet)
                defineCodigo(edtPallet, 0);
        } catch (...) {
            // The search has shown its own messages; nothing more to say here.
        }
    }
    vExecutandoOnExit = false;
}

// ---- search ----------------------------------------------------------------------

void TF_BloqueioProducao::B_LocalizarClick() {
    // A search the user cancels leaves the lists closed, without a message.
    comEspera(this, QStringLiteral("Pesquisando..."), [this](TEspera&) {
        fechaListas();
        if (abaAtiva() == AbaEtiquetas)
            pesquisaEtiquetas();
        else
            lista(abaAtiva()).query->open();
    });
}

// An origin filter must belong to the receiving order, when one is given.
bool TF_BloqueioProducao::confereOrigem(const CampoFiltro& campo) {
    const long long ordem = static_cast<long long>(edtOrdemRecebimento->Value());
    if (ordem <= 0 || campo.def->colunaOrigem.isEmpty() || !campo.preenchido())
        return true;
    const QString valor = campo.numero ? QString::number(campo.codigo()) : campo.texto();
    const Variant chave = campo.numero ? Variant(double(campo.codigo())) : Variant(campo.texto());
    const Variant conta =
        BuscaValor("NORDA_PCP.RECEPCAO_ITEM_RASTREADO", "count(1) qtde", campo.def->colunaOrigem,
                   "ID_RECEPCAO_PRODUTO = " + QString::number(ordem), chave);
    if (conta.toInt() > 0)
        return true;
    avisa(campo.def->aberturaOrigem + valor + "\" não pertence a Ordem de Recebimento \"" +
          QString::number(ordem) + "\"!");
    return false;
}

bool TF_BloqueioProducao::pesquisaEtiquetas() {
    SecoesAtivas ativas;
    if (!edtEtiqueta->text().trimmed().isEmpty()) {
        // A search the label field started follows its lookup at once: the
        // filters already hold that label's, so it is not looked up again.
        if (!vExecutandoOnExit)
            edtEtiquetaExit();
        ativas.ativa("P_ETIQUETA", "NUMERO_CAIXA", Variant(edtEtiqueta->text()));
    }
    if (edtEmpresa->Value() == 0) {
        avisa("Atenção! Informe o campo Empresa!");
        edtEmpresa->setFocus();
        return false;
    }
    if (edtAlmoxarifado->Value() == 0) {
        avisa("Atenção! Informe o campo Almoxarifado!");
        edtAlmoxarifado->setFocus();
        return false;
    }

    struct Periodo {
        QCheckBox* caixa;
        ui::DateEdit *inicio, *fim;
        QString secao, oque, parametro;
    };
    const Periodo periodos[] = {
        {ckbDataBloqueio, edtDataBloqueioIni, edtDataBloqueioFim, "P_DATA_BLOQUEIO",
         "Data Bloqueio", "DATA_BLOQUEIO"},
        {ckbDataProducao, edtDataProducaoIni, edtDataProducaoFim, "P_DATA_PRODUCAO",
         "Data Bloqueio", "DATA_PRODUCAO"},
        {ckbDataEmbalagem, edtDataEmbalagemIni, edtDataEmbalagemFim, "P_DATA_EMBALAGEM",
         "Data Embalagem", "DATA_EMBALAGEM"},
        {ckbDataAbate, edtDataAbateIni, edtDataAbateFim, "P_DATA_ABATE", "Data Bloqueio",
         "DATA_ABATE"},
    };
    for (const Periodo& p : periodos) {
        if (!p.caixa->isChecked())
            continue;
        if (!confereDatas(p.caixa, p.inicio, p.fim, p.oque, [this](const QString& t) { avisa(t); }))
            return false;
        // The packing pair keeps its time of day; the others are whole days.
        const bool comHora = p.inicio->kind() == ui::DateEdit::Kind::DateTime;
        auto valor = [comHora](ui::DateEdit* e) {
            return comHora ? Variant(e->value()) : Variant(e->value().date());
        };
        ativas.ativa(p.secao, p.parametro + "_INI", valor(p.inicio));
        ativas.ativa(p.secao, p.parametro + "_FIM", valor(p.fim));
    }

    ativas.ativa("P_EMPRESA", "CODIGO_EMPRESA", Variant(std::int64_t(edtEmpresa->Value())));
    if (ckbxListarSomenteProdSemLinha->isChecked())
        ativas.ativa("P_SEM_LINHA_PRODUCAO");
    for (const auto& campo : filtros_->campos())
        if (!confereOrigem(*campo))
            return false;
    filtros_->secoesPreenchidas(ativas);
    if (!edtRastreabilidade->text().trimmed().isEmpty())
        ativas.ativa("P_RASTREABILIDADE", "RASTREABILIDADE", Variant(edtRastreabilidade->text()));
    if (!edtSIF->text().trimmed().isEmpty())
        ativas.ativa("P_SIF", "SIF", Variant(edtSIF->text()));
    if (RdG_SituacaoEtiquetas->ItemIndex() == 0)
        ativas.ativa("P_ETIQUETAS_ATIVAS");

    // Company and warehouse are required, so the statement never runs unfiltered.
    db::Query& q = *Q_LoteEntrada;
    AplicaFiltrosSQL(q, kSecoesLoteEntrada, ativas.secoes);
    for (const auto& [parametro, valor] : ativas.valores)
        q.param(parametro).setValue(valor);
    q.param("BLOQUEADO").setInteger(RdG_Situacao->ItemIndex());
    q.param("selecionar").setInteger(0);
    q.param("ATIVA_BLOQUEIO_DEVOLUCAO").setInteger(V_AtivaBloqueioDevolucao);
    q.open();
    pesquisouUmaVez_ = true;
    return true;
}

// ---- list states -----------------------------------------------------------------

void TF_BloqueioProducao::estadoBotoesEtiquetas() {
    const bool linhas = Q_LoteEntrada->active() && !Q_LoteEntrada->isEmpty();
    if (!linhas) {
        for (QWidget* w : std::initializer_list<QWidget*>{B_ConsultaEtiqueta, B_Bloquear,
                                                          B_Desbloquear, Spb_DetalhesBloqueio})
            w->setEnabled(false);
        return;
    }
    const bool bloqueada = Q_LoteEntrada->field("SITUACAO_BLOQUEIO").asInteger() == 1;
    const bool todos = RdG_Situacao->ItemIndex() == 2;
    B_ConsultaEtiqueta->setEnabled(true);
    B_Bloquear->setEnabled(todos || !bloqueada);
    B_Desbloquear->setEnabled(todos || bloqueada);
    Spb_DetalhesBloqueio->setEnabled(bloqueada);
}

void TF_BloqueioProducao::Q_LoteEntradaAfterOpen() {
    cxGridLoteEntrada->setColumnFormat(cxGridLoteEntrada->columnIndex("PESO"), ",0.000");
    estadoBotoesEtiquetas();
}

void TF_BloqueioProducao::Q_LoteEntradaAfterScroll() {
    estadoBotoesEtiquetas();
}

void TF_BloqueioProducao::Q_LoteEntradaAfterClose() {
    estadoBotoesEtiquetas();
    zerarTotais(AbaEtiquetas);
}

void TF_BloqueioProducao::cxGridLoteEntradaDblClick() {
    B_ConsultaEtiquetaClick();
}

void TF_BloqueioProducao::B_LimparFiltroClick() {
    RdG_Situacao->setItemIndex(0);
    filtros_->limpa(Grupo::Principal);
    filtros_->limpa(Grupo::Mais);
    edtRastreabilidade->clear();
    edtSIF->clear();
    RdG_SituacaoEtiquetas->setItemIndex(0);
    if (ckbxListarSomenteProdSemLinha->isChecked()) {
        ckbxListarSomenteProdSemLinha->setChecked(false);
        ckbxListarSomenteProdSemLinhaClick();
    }
    for (QCheckBox* caixa : {ckbDataBloqueio, ckbDataProducao, ckbDataAbate}) {
        caixa->setChecked(false);
        ckbDataClick(caixa);
    }
    ckbEtiqueta->setChecked(false);
    ckbEtiquetaClick();

    // The other tabs' filters.
    filtrosDocumentos_->limpa();
    filtrosDevolucoes_->limpa();
    RdG_SituacaoDevolucao->setItemIndex(0);
    coloreCamposData();
    fechaListas();
}

// Select all and clear all without a grid filter run the last search again.
bool TF_BloqueioProducao::reabreEtiquetas(int selecionar) {
    // Before the first search the statement has no filters to run again.
    if (!pesquisouUmaVez_)
        return false;
    Q_LoteEntrada->close();
    Q_LoteEntrada->param("selecionar").setInteger(selecionar);
    Q_LoteEntrada->open();
    return true;
}
