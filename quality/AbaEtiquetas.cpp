/*
 * Searches labels by many filters and steers the toolbar by the current label. The constructor
 * builds four filter panels, then the list, then the connections, as later steps use widgets of
 * earlier ones. A search reads a typed label number first, checks company, warehouse, dates and
 * origin codes, turns the widgets into a FiltrosEtiquetas value, and from it picks the statement's
 * sections and parameters before opening the query, whose hooks refresh actions and totals.
 * Ticking a date row drops the label number and ticking the label box drops certain date rows, so
 * their click handlers call each other.
 */
#include "quality/AbaEtiquetas.h"

#include "common/NumEdit.h"
#include "common/Rotinas.h"
#include "common/SqlResource.h"
#include "host/C_Form5.h"
#include "host/ErrorRouting.h"
#include "host/U_Datamodule_Library.h"
#include "inquiry/U_ConsultaEtiqueta.h"
#include "platform/db/Query.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/DateEdit.h"
#include "platform/ui/LinkLabel.h"
#include "platform/ui/RadioGroup.h"
#include "quality/AcoesBloqueio.h"
#include "quality/BarraEmpresa.h"
#include "quality/ListaSelecao.h"
#include "quality/ListasBloqueioProducao.h"
#include "quality/TabelaFiltrosEtiquetas.h"
#include "quality/U_BloqueioProducaoDetalheEtiqueta.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

using db::Variant;
using Grupo = FiltroCodigo::Grupo;

namespace {

// Rows of filters close together: with both filter panels open the labels
// tab must still fit a 1366 x 768 screen above a list of some rows.
constexpr int EspacoFiltros = 2;

QGridLayout* gradeFiltros(QWidget* painel) {
    auto* grade = new QGridLayout(painel);
    grade->setContentsMargins(0, 0, 0, 0);
    grade->setVerticalSpacing(EspacoFiltros);
    return grade;
}

const QString MostrarMais = QStringLiteral("Mostar Mais");
const QString MostrarMenos = QStringLiteral("Mostar Menos");
const QString MostrarOrigem = QStringLiteral("Mostrar Rastreio Origem");
const QString OcultarOrigem = QStringLiteral("Ocultar Rastreio Origem");

} // namespace

// ---- construction -----------------------------------------------------------

AbaEtiquetas::AbaEtiquetas(AmbienteAba ambiente, QWidget* parent)
    : QWidget(parent)
    , ambiente_(std::move(ambiente)) {
    setObjectName("TbS_Etiquetas");
    etiquetas_ = new db::Query(Data_Base(), this);
    etiquetas_->setObjectName("Q_LoteEntrada");
    etiquetas_->setSqlText(sqlResource("lista_etiquetas.sql"));
    // Both callbacks work when called, not now: whoever asks for a parameter gets it from the
    // filters as they stand at that moment.
    codigos_ = std::make_unique<TFiltrosCodigo>(
        [this](const QString& p) { return contexto().parametro(p); },
        [this](const QString& texto) { ambiente_.avisa(texto); }, this);

    auto* pagina = new QVBoxLayout(this);
    pagina->setContentsMargins(2, 2, 2, 2);
    pagina->setSpacing(EspacoFiltros);
    // This order is needed: montaDatas puts a date row into the panel that montaTopo made, and the
    // list comes last so that it stands below the filters.
    pagina->addWidget(montaTopo());
    pagina->addWidget(montaDatas());
    pagina->addWidget(montaMais());
    pagina->addWidget(montaOrigem());
    lista_ = listaEtiquetas(*etiquetas_, this, pagina);
    lista_->reabrir = [this](int selecionar) { return reabre(selecionar); };
    liga();
}

AbaEtiquetas::~AbaEtiquetas() {
    // The query goes before the grid that shows it.
    lista_->soltaConsulta();
}

void AbaEtiquetas::montaFiltrosCodigo(Grupo grupo, QGridLayout* grade, QWidget* pai) {
    for (const LinhaFiltro& l : tabelaFiltrosEtiquetas())
        if (l.filtro.grupo == grupo)
            porFiltro_[l.chave] = &codigos_->adiciona(l.filtro, grade, pai);
}

QWidget* AbaEtiquetas::montaTopo() {
    auto* topo = new QWidget(this);
    auto* grade = gradeFiltros(topo);
    situacao_ = new TRadioGroup("Situação", {"Desbloqueados", "Bloqueados", "Todos"}, 3, topo);
    situacao_->setObjectName("RdG_Situacao");
    grade->addWidget(situacao_, 0, 0, 1, 2);
    montaFiltrosCodigo(Grupo::Principal, grade, topo);
    semLinha_ = new QCheckBox("Listar somente produtos sem linha de produção", topo);
    semLinha_->setObjectName("ckbxListarSomenteProdSemLinha");
    grade->addWidget(semLinha_, 3, 0, 1, 2);
    situacaoEtiquetas_ = new TRadioGroup("", {"Etiquetas Ativas", "Todas"}, 2, topo);
    situacaoEtiquetas_->setObjectName("RdG_SituacaoEtiquetas");
    grade->addWidget(situacaoEtiquetas_, 0, 2, 1, 2);
    return topo;
}

// The date rows, the label number and the links; the first date row goes on
// top, beside the status.
QWidget* AbaEtiquetas::montaDatas() {
    auto* datas = new QWidget(this);
    auto* grade = gradeFiltros(datas);
    // The cast holds because montaTopo gave that panel a QGridLayout; another layout there would
    // break it.
    auto* gradeTopo = static_cast<QGridLayout*>(situacao_->parentWidget()->layout());
    // Counts the rows placed in this panel, so a row sent to the top leaves no gap. The label
    // number sits at fixed row 3, which leaves rows 0 to 2 for dates: a fourth would land on it.
    int linha = 0;
    for (const PeriodoEtiquetas& p : periodosEtiquetas()) {
        QWidget* pai = p.noTopo ? situacao_->parentWidget() : datas;
        const QString& n = p.nome;
        const LinhaPeriodo l({"ckb" + n, "lbl" + n, "edt" + n + "Ini", "edt" + n + "Fim"},
                             p.legenda, pai, p.comHora);
        if (p.noTopo)
            l.poeEmLinha(gradeTopo, 3, 2, 2);
        else
            l.poeEmLinha(grade, linha++, 0, 4);
        // Keeps the address of the table's entry, so the table from periodosEtiquetas() has to
        // outlive the tab.
        datas_.push_back({&p, l});
    }
    ckbEtiqueta_ = new QCheckBox("Etiqueta", datas);
    ckbEtiqueta_->setObjectName("ckbEtiqueta");
    edtEtiqueta_ = new QLineEdit(datas);
    edtEtiqueta_->setObjectName("edtEtiqueta");
    edtEtiqueta_->setEnabled(false);
    grade->addWidget(ckbEtiqueta_, 3, 0, 1, 2);
    grade->addWidget(edtEtiqueta_, 3, 2, 1, 2);
    mostrarMais_ = new TLinkLabel("Mostrar Mais", datas);
    mostrarMais_->setObjectName("lblMostrarMenosMais");
    mostrarOrigem_ = new TLinkLabel(MostrarOrigem, datas);
    mostrarOrigem_->setObjectName("lblMostrarRastreioOrigem");
    grade->addWidget(mostrarMais_, 0, 5);
    grade->addWidget(mostrarOrigem_, 1, 5);
    grade->setColumnStretch(4, 1);
    return datas;
}

QWidget* AbaEtiquetas::montaMais() {
    painelMais_ = new QWidget(this);
    painelMais_->setObjectName("pnlFiltros2");
    auto* mais = gradeFiltros(painelMais_);
    montaFiltrosCodigo(Grupo::Mais, mais, painelMais_);
    rastreabilidade_ = new QLineEdit(painelMais_);
    rastreabilidade_->setObjectName("edtRastreabilidade");
    sif_ = new QLineEdit(painelMais_);
    sif_->setObjectName("edtSIF");
    mais->addWidget(new QLabel("Rastreabilidade", painelMais_), 0, 2);
    mais->addWidget(rastreabilidade_, 0, 3);
    mais->addWidget(new QLabel("SIF", painelMais_), 1, 2);
    mais->addWidget(sif_, 1, 3);
    // Enter moves through the fields row by row, as the panel reads.
    const CampoFiltro& recepcao = campo(FiltroEtiqueta::Recepcao);
    // The chain becomes Destino, Rastreabilidade, SIF, Recepcao, BO. The two plain fields were
    // created after the code fields, so without these calls they would come last in the panel.
    campo(FiltroEtiqueta::Destino).antesDe(rastreabilidade_);
    setTabOrder(rastreabilidade_, sif_);
    recepcao.depoisDe(sif_);
    recepcao.antesDe(campo(FiltroEtiqueta::BO));
    painelMais_->setVisible(false);
    return painelMais_;
}

QWidget* AbaEtiquetas::montaOrigem() {
    painelOrigem_ = new QWidget(this);
    painelOrigem_->setObjectName("pnlFiltrosRastreioOrigem");
    montaFiltrosCodigo(Grupo::Origem, gradeFiltros(painelOrigem_), painelOrigem_);
    using F = FiltroEtiqueta;
    for (auto [antes, depois] : {std::pair{F::RastreioOrigem, F::SIFOrigem},
                                 {F::SIFOrigem, F::DocumentoOrigem},
                                 {F::DocumentoOrigem, F::LoteOrigem}})
        campo(antes).antesDe(campo(depois));
    painelOrigem_->setVisible(false);
    return painelOrigem_;
}

void AbaEtiquetas::liga() {
    etiquetas_->afterOpen = [this](db::Query&) {
        lista_->formataColuna("PESO", ",0.000");
        estadoAcoes();
    };
    // The actions depend on the current label, so moving to another row must work them out again.
    etiquetas_->afterScroll = [this](db::Query&) { estadoAcoes(); };
    etiquetas_->afterClose = [this](db::Query&) {
        estadoAcoes();
        lista_->zerarTotais();
    };
    onEvent(lista_, &TListaSelecao::linhaAberta, this, &AbaEtiquetas::consultaEtiqueta);
    onEvent(lista_, &TListaSelecao::detalhesPedidos, this, &AbaEtiquetas::detalheBloqueioClick);
    onEvent(situacao_, &TRadioGroup::clicked, this, &AbaEtiquetas::situacaoClick);
    onEvent(situacaoEtiquetas_, &TRadioGroup::clicked, this, &AbaEtiquetas::situacaoClick);
    // The handler keeps a reference to the row, so datas_ must be complete by now and keep its
    // elements in place while the tab lives.
    for (const LinhaData& l : datas_)
        l.campos.aoClicar(this, [this, &l] { dataClick(l); });
    onEvent(ckbEtiqueta_, &QCheckBox::clicked, this, &AbaEtiquetas::etiquetaClick);
    onEvent(edtEtiqueta_, &QLineEdit::editingFinished, this, &AbaEtiquetas::etiquetaExit);
    onEvent(semLinha_, &QCheckBox::clicked, this, &AbaEtiquetas::semLinhaClick);
    onEvent(mostrarMais_, &TLinkLabel::clicked, this, &AbaEtiquetas::mostrarMaisClick);
    onEvent(mostrarOrigem_, &TLinkLabel::clicked, this, &AbaEtiquetas::mostrarOrigemClick);
    codigos_->ligaEventos();
}

// ---- the filters as values ----------------------------------------------------

CampoFiltro& AbaEtiquetas::campo(FiltroEtiqueta filtro) const {
    return *porFiltro_.at(filtro);
}

FiltrosEtiquetas AbaEtiquetas::filtros() const {
    FiltrosEtiquetas f;
    f.empresa = ambiente_.empresa.codigo();
    f.situacao = FiltrosEtiquetas::Situacao(situacao_->ItemIndex());
    f.somenteAtivas = situacaoEtiquetas_->ItemIndex() == 0;
    f.semLinhaProducao = semLinha_->isChecked();
    f.ativaBloqueioDevolucao = parametros_.ativaBloqueioDevolucao;
    f.etiqueta = edtEtiqueta_->text();
    f.rastreabilidade = rastreabilidade_->text();
    f.sif = sif_->text();
    for (const LinhaData& l : datas_)
        if (l.campos.marcada())
            f.periodos[l.periodo->data] = {l.campos.inicio(), l.campos.fim()};
    for (const LinhaFiltro& l : tabelaFiltrosEtiquetas()) {
        const CampoFiltro& c = campo(l.chave);
        if (!c.preenchido())
            continue;
        // Code 42 in a numeric field goes in as the integer 42, unless its table row has
        // ligaComoTexto; then, as for a text field, the field's text is used.
        const bool comoTexto = !c.numerico() || l.ligaComoTexto;
        f.defineCodigo(l.chave, comoTexto ? Variant(c.texto()) : Variant(std::int64_t(c.codigo())));
    }
    return f;
}

ContextoFiltros AbaEtiquetas::contexto() const {
    return contextoFiltros(filtros(), parametros_.empresaDasLinhas);
}

// A code the label's own row vouches for: its description is known, no check.
void AbaEtiquetas::mostraCodigo(FiltroEtiqueta filtro, long long codigo, const QString& descricao) {
    CampoFiltro& c = campo(filtro);
    // For code 0 the filter's own empty caption wins over the given description, so callers can
    // pass {} when they clear it.
    c.mostra(codigo, codigo == 0 ? c.def->descricaoVazia() : descricao);
}

// ---- start-up and tab --------------------------------------------------------

void AbaEtiquetas::preparaExibicao(const ParametrosControle& parametros) {
    parametros_ = parametros;
    mostrarMais_->setText(MostrarMais);
    painelMais_->setVisible(false);
    coloreCampos();
    lista_->habilitaDetalhes(!etiquetas_->isEmpty());
}

void AbaEtiquetas::ativada() {
    etiquetas_->close();
    estadoAcoes(); // also when the list was closed already
    // Both codes are required by pesquisa; testing them here keeps a mere change of tab from
    // raising its warnings.
    if (ambiente_.empresa.codigo() != 0 && campo(FiltroEtiqueta::Almoxarifado).codigo() != 0)
        ambiente_.localizar();
}

void AbaEtiquetas::fechaLista() {
    etiquetas_->close();
}

bool AbaEtiquetas::teclaPesquisa(const QObject* campo) {
    return codigos_->teclaPesquisa(campo);
}

void AbaEtiquetas::coloreCampos() {
    for (const LinhaData& l : datas_)
        l.campos.colore();
    ui::colourByState(edtEtiqueta_);
}

// ---- filters -------------------------------------------------------------------

void AbaEtiquetas::situacaoClick() {
    // Closed even when no search follows, so rows of the former status do not stay listed.
    etiquetas_->close();
    if (ambiente_.empresa.codigo() != 0 && campo(FiltroEtiqueta::Almoxarifado).codigo() != 0)
        ambiente_.localizar();
}

void AbaEtiquetas::dataClick(const LinhaData& linha) {
    const LinhaPeriodo& l = linha.campos;
    // Ticking and unticking both close the list and empty the row's dates; the block below
    // concerns ticking alone.
    etiquetas_->close();
    l.limpaDatas();
    if (l.marcada()) {
        if (ckbEtiqueta_->isChecked()) {
            // setChecked emits no clicked signal, so the handler is called by hand. With the box
            // now off it just clears and disables the number, which ends the mutual calls.
            ckbEtiqueta_->setChecked(false);
            etiquetaClick();
        }
        l.focaInicio();
        // Every ticked box that suggests today fills its empty dates.
        const QDateTime agora = db::fromDays(DataHoraServidor());
        for (const LinhaData& outra : datas_) {
            const PeriodoEtiquetas& p = *outra.periodo;
            if (p.sugereHoje && outra.campos.marcada())
                outra.campos.preencheVazias(p.comHora ? agora
                                                      : QDateTime(agora.date(), QTime(0, 0)));
        }
    }
    coloreCampos();
}

void AbaEtiquetas::etiquetaClick() {
    if (ckbEtiqueta_->isChecked()) {
        for (const LinhaData& l : datas_) {
            // Rows marked etiquetaDesmarca give way to a label number. They are unticked before
            // dataClick, which then just closes the list, clears the dates and does not come back
            // here.
            if (l.periodo->etiquetaDesmarca && l.campos.marcada()) {
                l.campos.desmarca();
                dataClick(l);
            }
        }
        ckbEtiqueta_->setFocus();
    }
    // Runs for both states of the box, so an old number neither survives unticking nor greets a
    // new tick.
    edtEtiqueta_->clear();
    edtEtiqueta_->setEnabled(ckbEtiqueta_->isChecked());
    ui::colourByState(edtEtiqueta_);
}

void AbaEtiquetas::semLinhaClick() {
    const bool semLinha = semLinha_->isChecked();
    CampoFiltro& linha = campo(FiltroEtiqueta::LinhaProducao);
    linha.habilita(!semLinha);
    // A line chosen earlier is reset to 0, as it would contradict a search for products without
    // one.
    if (semLinha)
        linha.mostra(0, "<Todas>");
}

// The panels take the height their filters need, no blank rows: the list
// under them keeps its rows on a short screen.
void AbaEtiquetas::mostrarMaisClick() {
    // isHidden reads the panel's own flag; isVisible would also be false while a parent is hidden
    // and so would mislead the toggle.
    const bool mostra = painelMais_->isHidden();
    painelMais_->setVisible(mostra);
    mostrarMais_->setText(mostra ? MostrarMenos : MostrarMais);
}

void AbaEtiquetas::mostrarOrigemClick() {
    const bool mostra = painelOrigem_->isHidden();
    painelOrigem_->setVisible(mostra);
    mostrarOrigem_->setText(mostra ? OcultarOrigem : MostrarOrigem);
}

void AbaEtiquetas::limpaFiltros() {
    situacao_->setItemIndex(0);
    codigos_->limpa(Grupo::Principal);
    codigos_->limpa(Grupo::Mais);
    rastreabilidade_->clear();
    sif_->clear();
    situacaoEtiquetas_->setItemIndex(0);
    if (semLinha_->isChecked()) {
        // Here too setChecked fires no clicked, so semLinhaClick is called to enable the
        // production line again.
        semLinha_->setChecked(false);
        semLinhaClick();
    }
    for (const LinhaData& l : datas_) {
        if (!l.periodo->etiquetaDesmarca)
            continue;
        l.campos.desmarca();
        dataClick(l);
    }
    ckbEtiqueta_->setChecked(false);
    etiquetaClick();
    coloreCampos();
}

// ---- the label number ------------------------------------------------------------

// A label number typed searches at once, with its company, warehouse and
// product; "P" and a number is a pallet, listed once.
void AbaEtiquetas::etiquetaExit() {
    if (edtEtiqueta_->text().isEmpty())
        return;
    // Read here, before the search starts, so an unknown label warns and stops without closing the
    // lists or opening the wait box.
    const Leitura lida = leEtiqueta();
    // The reading is passed on, since pesquisa would otherwise read the label again while its
    // number is still in the field.
    if (lida != Leitura::NaoLocalizada)
        ambiente_.pesquisa([this, lida] { pesquisa(lida); });
}

// One statement: the label's (or pallet's) company, warehouse and product,
// with what their fields show, go into the filters.
AbaEtiquetas::Leitura AbaEtiquetas::leEtiqueta() {
    const QString digitado = edtEtiqueta_->text();
    const QString aparado = digitado.trimmed();
    // " P123 " is trimmed and becomes pallet number 123, while "789" goes to the label query
    // exactly as typed. A lower-case p does not make a pallet.
    const bool pallet = aparado.startsWith(QLatin1Char('P'));
    const QString numero = pallet ? aparado.mid(1) : digitado;

    db::Query q(Data_Base());
    q.setSqlText(sqlResource(pallet ? "etiqueta_por_pallet.sql" : "etiqueta_por_caixa.sql"));
    q.param("NUMERO").setText(numero);
    // A pallet code that is no number matches no pallet; the server is not asked.
    bool numeroPallet = true;
    // "P12A" and a lone "P" both fail the conversion, leaving numeroPallet false; a label number
    // is not tested and keeps true.
    if (pallet)
        numero.toLongLong(&numeroPallet);
    if (numeroPallet)
        q.open();
    if (!numeroPallet || q.isEmpty()) {
        // Emptied before the warning: the focus the box takes from the field
        // must not read the label again.
        edtEtiqueta_->clear();
        ambiente_.avisa("ATENÇÃO! Etiqueta não localizada. Por favor verifique.");
        // Company, warehouse and product are emptied too, so those of a label read earlier do not
        // stay as filters.
        ambiente_.empresa.mostra(0, {});
        mostraCodigo(FiltroEtiqueta::Almoxarifado, 0, {});
        mostraCodigo(FiltroEtiqueta::Produto, 0, {});
        return Leitura::NaoLocalizada;
    }
    ambiente_.empresa.mostra(q.field("CODIGO_EMPRESA").asInteger(),
                             q.field("NOME_EMPRESA").asString());
    mostraCodigo(FiltroEtiqueta::Almoxarifado, q.field("CODIGO_ALMOXARIFADO").asInteger(),
                 q.field("NOME_ALMOXARIFADO").asString());
    mostraCodigo(FiltroEtiqueta::Produto, q.field("CODIGO_PRODUTO").asInteger(),
                 q.field("DESCRICAO_PRODUTO").asString());
    // A single label keeps its number in the field, from where filtros() takes it into the search.
    if (!pallet)
        return Leitura::Caixa;
    // A pallet searches by its own filter instead, so its code goes there and the label field is
    // emptied; otherwise "P123" would be searched as a label number too.
    mostraCodigo(FiltroEtiqueta::Pallet, numero.toLongLong(),
                 q.field("DESCRICAO_PALLET").asString());
    edtEtiqueta_->clear();
    return Leitura::Pallet;
}

// ---- search ----------------------------------------------------------------------

void AbaEtiquetas::localizar() {
    pesquisa(std::nullopt);
}

bool AbaEtiquetas::confereDatas() {
    for (const LinhaData& l : datas_)
        if (!l.campos.confere(l.periodo->oque, ambiente_.avisa))
            return false;
    return true;
}

// An origin filter must belong to the receiving order, when one is given.
bool AbaEtiquetas::confereOrigem(const CampoFiltro& c) {
    const long long ordem = campo(FiltroEtiqueta::OrdemRecebimento).codigo();
    // Without an order, for a filter with no origin column, or for an empty field there is nothing
    // to compare; those pass without a query.
    if (ordem <= 0 || c.def->colunaOrigem.isEmpty() || !c.preenchido())
        return true;
    const QString valor = c.numerico() ? QString::number(c.codigo()) : c.texto();
    const Variant chave = c.numerico() ? Variant(double(c.codigo())) : Variant(c.texto());
    // Counts the order's rows that hold the value in the filter's origin column. A count of 0
    // refuses the filter; 1 or more accepts it.
    const Variant conta =
        BuscaValor("NORDA_PCP.RECEPCAO_ITEM_RASTREADO", "count(1) qtde", c.def->colunaOrigem,
                   "ID_RECEPCAO_PRODUTO = " + QString::number(ordem), chave);
    if (conta.toInt() > 0)
        return true;
    // aberturaOrigem has to end with an opening quote, since the text after the value closes it.
    ambiente_.avisa(c.def->aberturaOrigem + valor + "\" não pertence a Ordem de Recebimento \"" +
                    QString::number(ordem) + "\"!");
    return false;
}

// `lida`: what the label field's exit read; without it a label number still
// typed is read first. A pallet is listed once: its field empties after.
bool AbaEtiquetas::pesquisa(std::optional<Leitura> lida) {
    if (!lida && !edtEtiqueta_->text().trimmed().isEmpty()) {
        lida = leEtiqueta();
        if (lida == Leitura::NaoLocalizada)
            return false;
    }
    // A lambda run on the spot: an early return leaves just the checks, so the pallet filter is
    // still emptied below whether the search ran or not.
    const bool listada = [this] {
        if (ambiente_.empresa.codigo() == 0) {
            ambiente_.avisa("Atenção! Informe o campo Empresa!");
            ambiente_.empresa.foca();
            return false;
        }
        CampoFiltro& almoxarifado = campo(FiltroEtiqueta::Almoxarifado);
        if (almoxarifado.codigo() == 0) {
            ambiente_.avisa("Atenção! Informe o campo Almoxarifado!");
            almoxarifado.defineFoco();
            return false;
        }
        if (!confereDatas())
            return false;
        for (const auto& c : codigos_->campos())
            if (!confereOrigem(*c))
                return false;
        // Company and warehouse are required, so the statement never runs unfiltered.
        const SecoesAtivas ativas = secoesDaPesquisa(filtros());
        // The active sections shape the statement first; the values are bound after, to the
        // parameters it then has.
        AplicaFiltrosSQL(*etiquetas_, secoesListaEtiquetas(), ativas.secoes);
        for (const auto& [parametro, valor] : ativas.valores)
            etiquetas_->param(parametro).setValue(valor);
        etiquetas_->open();
        // Set after open() returns, so an open that throws does not count as a search that reabre
        // could repeat.
        pesquisouUmaVez_ = true;
        return true;
    }();
    // The filter goes but the rows stay, so the next search is not tied to this pallet.
    if (lida == Leitura::Pallet)
        mostraCodigo(FiltroEtiqueta::Pallet, 0, {});
    return listada;
}

// Select all and clear all without a grid filter run the last search again.
bool AbaEtiquetas::reabre(int selecionar) {
    // Before the first search the statement has no filters to run again.
    if (!pesquisouUmaVez_)
        return false;
    etiquetas_->close();
    // Just this parameter changes; the others keep the values of the last search, even if the user
    // has altered the filters since.
    etiquetas_->param("selecionar").setInteger(selecionar);
    etiquetas_->open();
    return true;
}

void AbaEtiquetas::estadoAcoes() {
    // Also reached after a close or on an empty result, when there is no current row to read
    // SITUACAO_BLOQUEIO from.
    if (!temLinhas(*etiquetas_)) {
        lista_->habilitaDetalhes(false);
        ambiente_.acoes({});
        return;
    }
    const bool bloqueada = etiquetas_->field("SITUACAO_BLOQUEIO").asInteger() == 1;
    const bool todos = situacao_->ItemIndex() == int(FiltrosEtiquetas::Situacao::Todas);
    lista_->habilitaDetalhes(bloqueada);
    ambiente_.acoes({true, todos || !bloqueada, todos || bloqueada});
}
