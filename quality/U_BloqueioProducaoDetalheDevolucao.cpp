/*
 * Extends the document dialog for returned goods, where the user ticks single labels and releases
 * only those. The ticks live in the SELECIONADO field of Qr_Lote_Entrada, not in the grid, and
 * linhasMarcadas is the one place that reads which rows count; totals and release both use it, so
 * they agree. The release writes the ticked ids to key 10, asks for confirmation, runs the
 * operation and empties the key again. The widgets and queries of the base class must exist before
 * the constructor here adds its own parts to them.
 */
#include "quality/U_BloqueioProducaoDetalheDevolucao.h"

#include "common/DBControles.h"
#include "common/Rotinas.h"
#include "host/ModuleApplication.h"
#include "platform/db/Query.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/DisplayFormat.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QToolButton>

#include <cmath>

using db::Variant;

namespace {

// Names both the grid column and the query field behind it, so the two cannot drift apart.
const QString ColunaMarcacao = QStringLiteral("SELECIONADO");
const ui::DisplayFormat FormatoQuantidade(QStringLiteral("###,###,##0.00"));
const ui::DisplayFormat FormatoPeso(QStringLiteral("###,###,##0.000"));

// A bold read-only text that follows one field of `fonte`; it needs no code to refresh it when the
// record changes.
TDBText* textoCampo(const QString& nome, db::Query* fonte, const QString& campo, QWidget* parent) {
    auto* t = new TDBText(parent);
    t->setObjectName(nome);
    QFont f = t->font();
    f.setBold(true);
    t->setFont(f);
    t->setStyleSheet(QStringLiteral("color: navy;"));
    t->link()->setDataSource(fonte);
    t->link()->setDataField(campo);
    return t;
}

// Hides the tick column while it lives, also when the export fails.
class ColunaMarcacaoOculta {
public:
    // The column index is looked up once and reused by the destructor, so the grid's columns must
    // not be replaced while this object lives.
    explicit ColunaMarcacaoOculta(ui::DataGrid& grade)
        : grade_(grade)
        , coluna_(grade.columnIndex(ColunaMarcacao)) {
        grade_.setColumnVisible(coluna_, false);
    }
    // Makes the column visible in any case, instead of restoring an earlier state; the tick column
    // is meant to be visible outside an export.
    ~ColunaMarcacaoOculta() { grade_.setColumnVisible(coluna_, true); }
    ColunaMarcacaoOculta(const ColunaMarcacaoOculta&) = delete;
    ColunaMarcacaoOculta& operator=(const ColunaMarcacaoOculta&) = delete;

private:
    ui::DataGrid& grade_;
    int coluna_;
};

// Empties key 10 when it goes out of scope, whatever happened before.
class ChaveEsvaziada {
public:
    ChaveEsvaziada() = default;
    // Nothing may escape from here: an exception leaving a destructor ends the program, and this
    // one may run while another exception is already on its way.
    ~ChaveEsvaziada() {
        try {
            LimpaClausulaIn(10);
        } catch (const std::exception&) {
            // Harmless: the next selection empties the key before writing it.
        }
    }
    ChaveEsvaziada(const ChaveEsvaziada&) = delete;
    ChaveEsvaziada& operator=(const ChaveEsvaziada&) = delete;
};

} // namespace

TF_BloqueioProducaoDetalheDevolucao::TF_BloqueioProducaoDetalheDevolucao(QWidget* parent)
    : TF_BloqueioProducaoDetalheDocumento(
          parent, QStringLiteral("F_BloqueioProducaoDetalheDevolucao"),
          QStringLiteral("bloqueio_devolucao.sql"), QStringLiteral("desbloqueia_devolucao.sql")) {
    exigeParecerNaCorrecao_ = false;
    construirSituacao();
    construirBarraSelecao();

    // The tick in front of the labels; the list keeps only labels still blocked.
    std::vector<ui::GridColumn> colunas{
        ui::GridColumn(ColunaMarcacao, QString(), 24).tickBox().notCustomizable()};
    for (int c = 0; c < Grid_LoteEntrada->columnCount(); ++c)
        colunas.push_back(Grid_LoteEntrada->column(c));
    Grid_LoteEntrada->setColumns(std::move(colunas));

    using Self = TF_BloqueioProducaoDetalheDevolucao;
    // The buttons exist only after construirBarraSelecao has run, so these connections stay below
    // it.
    onEvent(SpeedButton7, &QToolButton::clicked, this, &Self::SpeedButton7Click);
    onEvent(SpeedButton8, &QToolButton::clicked, this, &Self::SpeedButton8Click);
    onEvent(SpeedButton9, &QToolButton::clicked, this, &Self::SpeedButton9Click);
    onEvent(SpeedButton10, &QToolButton::clicked, this, &Self::SpeedButton10Click);
    // Edits in other columns are ignored. This covers a tick clicked by hand; the select buttons
    // change the query directly and marcarEtiquetas totals for itself.
    connect(Grid_LoteEntrada, &ui::DataGrid::editValueChanged, this, [this](int coluna, int) {
        if (Grid_LoteEntrada->column(coluna).field == ColunaMarcacao)
            guarded([this] { View_LoteEntradaSELECIONADOPropertiesEditValueChanged(); });
    });
}

TF_BloqueioProducaoDetalheDevolucao::~TF_BloqueioProducaoDetalheDevolucao() = default;

// Adds a side column to the header with the situation and the return's documents. Both boxes show
// the current record of Qr_HistBloqueioLoteEntrada, the base class's query.
void TF_BloqueioProducaoDetalheDevolucao::construirSituacao() {
    db::Query* registro = Qr_HistBloqueioLoteEntrada;
    auto* lado = new QVBoxLayout;

    // The parent is given explicitly because `lado` belongs to no widget until it joins cabecalho_
    // at the end.
    GroupBox_Situacao =
        new QGroupBox(QStringLiteral("  Situação  "), GroupBox_Bloqueio->parentWidget());
    GroupBox_Situacao->setObjectName(QStringLiteral("GroupBox_Situacao"));
    auto* situacao = new QVBoxLayout(GroupBox_Situacao);
    DBText_Situacao = textoCampo(QStringLiteral("DBText_Situacao"), registro,
                                 QStringLiteral("SITUACAO_DESCRICAO"), GroupBox_Situacao);
    QFont grande = DBText_Situacao->font();
    // Doubles the size already in use, so 9 points become 18. Starting from the text's own font
    // keeps the bold set by textoCampo.
    grande.setPointSize(grande.pointSize() * 2);
    DBText_Situacao->setFont(grande);
    DBText_Situacao->setAlignment(Qt::AlignCenter);
    situacao->addWidget(DBText_Situacao);
    auto* resultado = new QHBoxLayout;
    resultado->addWidget(new QLabel(QStringLiteral("Resultado"), GroupBox_Situacao));
    DBText_Resultado = textoCampo(QStringLiteral("DBText_Resultado"), registro,
                                  QStringLiteral("RESULTADO"), GroupBox_Situacao);
    resultado->addWidget(DBText_Resultado, 1);
    situacao->addLayout(resultado);
    lado->addWidget(GroupBox_Situacao);

    GroupBox_Devolucao =
        new QGroupBox(QStringLiteral(" Devolução  "), GroupBox_Situacao->parentWidget());
    GroupBox_Devolucao->setObjectName(QStringLiteral("GroupBox_Devolucao"));
    auto* devolucao = new QGridLayout(GroupBox_Devolucao);
    const auto campo = [&](const QString& nome, const QString& coluna) {
        return textoCampo(nome, registro, coluna, GroupBox_Devolucao);
    };
    DBText_BoletimOcorrencia = campo(QStringLiteral("DBText_BoletimOcorrencia"),
                                     QStringLiteral("ID_BOLETIM_OCORRENCIA_DEV"));
    DBText_Pedido = campo(QStringLiteral("DBText_Pedido"), QStringLiteral("SEQUENCIAL_PEDIDO"));
    DBText_NotaDevolucao =
        campo(QStringLiteral("DBText_NotaDevolucao"), QStringLiteral("NOTA_ENTRADA"));
    DBText_Especie = campo(QStringLiteral("DBText_Especie"), QStringLiteral("ESPECIE"));
    DBText_Serie = campo(QStringLiteral("DBText_Serie"), QStringLiteral("SERIE"));
    const auto legenda = [&](const QString& texto) {
        return new QLabel(texto, GroupBox_Devolucao);
    };
    devolucao->addWidget(legenda(QStringLiteral("Boletim Ocorrência")), 0, 0);
    // Spans columns 1 to 5, because the third row needs six columns for its three pairs of caption
    // and value.
    devolucao->addWidget(DBText_BoletimOcorrencia, 0, 1, 1, 5);
    devolucao->addWidget(legenda(QStringLiteral("Pedido")), 1, 0);
    devolucao->addWidget(DBText_Pedido, 1, 1, 1, 5);
    devolucao->addWidget(legenda(QStringLiteral("Nota Devolução")), 2, 0);
    devolucao->addWidget(DBText_NotaDevolucao, 2, 1);
    devolucao->addWidget(legenda(QStringLiteral("Espécie")), 2, 2);
    devolucao->addWidget(DBText_Especie, 2, 3);
    devolucao->addWidget(legenda(QStringLiteral("Série")), 2, 4);
    devolucao->addWidget(DBText_Serie, 2, 5);
    lado->addWidget(GroupBox_Devolucao);
    lado->addStretch(1);
    cabecalho_->addLayout(lado);
}

// Builds the strip with the selection buttons on the left and the two totals on the right, and
// adds it to the base class's grid area.
void TF_BloqueioProducaoDetalheDevolucao::construirBarraSelecao() {
    QWidget* corpo = Grid_LoteEntrada->parentWidget();
    auto* barra = new QWidget(corpo);
    barra->setObjectName(QStringLiteral("Panel_Selecao"));
    auto* linha = new QHBoxLayout(barra);
    linha->setContentsMargins(0, 0, 0, 0);
    const auto botao = [&](const QString& nome, const QString& dica, const QString& glifo) {
        auto* b = new QToolButton(barra);
        b->setObjectName(nome);
        b->setToolTip(dica);
        b->setText(glifo);
        b->setAutoRaise(true);
        // A click on these buttons does not take the focus away from where the user is working.
        b->setFocusPolicy(Qt::NoFocus);
        linha->addWidget(b);
        return b;
    };
    SpeedButton7 = botao(QStringLiteral("SpeedButton7"), QStringLiteral("Selecionar Todos"),
                         QStringLiteral("☑"));
    SpeedButton8 = botao(QStringLiteral("SpeedButton8"), QStringLiteral("Desmarcar Todos"),
                         QStringLiteral("☐"));
    SpeedButton9 = botao(QStringLiteral("SpeedButton9"), QStringLiteral("Inverter Seleção"),
                         QStringLiteral("⇄"));
    SpeedButton10 = botao(QStringLiteral("SpeedButton10"), QStringLiteral("Exportar para Excel"),
                          QStringLiteral("XLS"));
    linha->addStretch(1);
    // Adds a caption and its value to the strip and returns the value label, so that
    // totalizarSelecao can rewrite it later.
    const auto total = [&](const QString& nome, const QString& legenda, const QString& inicial) {
        linha->addWidget(new QLabel(legenda, barra));
        auto* valor = new QLabel(inicial, barra);
        valor->setObjectName(nome);
        QFont f = valor->font();
        f.setBold(true);
        valor->setFont(f);
        valor->setStyleSheet(QStringLiteral("color: navy;"));
        valor->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        valor->setMinimumWidth(110);
        linha->addWidget(valor);
        return valor;
    };
    // Starts with a zero in the same format that totalizarSelecao uses, so the strip looks the
    // same before the list is first opened.
    Lbl_QtdeDevolucaoSelecionado =
        total(QStringLiteral("Lbl_QtdeDevolucaoSelecionado"),
              QStringLiteral("Quantidade Etiquetas Selecionadas"), FormatoQuantidade.number(0));
    Lbl_PesoDevolucaoSelecionado = total(QStringLiteral("Lbl_PesoDevolucaoSelecionado"),
                                         QStringLiteral("Peso Selecionado"), FormatoPeso.number(0));
    areaGrade_->addWidget(barra);
}

void TF_BloqueioProducaoDetalheDevolucao::Qr_Lote_EntradaAfterOpen() {
    TF_BloqueioProducaoDetalheDocumento::Qr_Lote_EntradaAfterOpen();
    // Freshly opened rows bring their own ticks; without this the strip would go on showing the
    // totals of the previous list.
    totalizarSelecao();
}

// Returns row numbers of the query, not label ids. Only rows the grid shows are looked at, so a
// ticked label hidden by a filter is neither totalled nor released.
std::vector<int> TF_BloqueioProducaoDetalheDevolucao::linhasMarcadas() const {
    std::vector<int> marcadas;
    const db::Query& q = *Qr_Lote_Entrada;
    // A closed query gives an empty list, which the callers see as zero totals and nothing to
    // release.
    if (!q.active())
        return marcadas;
    const int tick = q.fieldIndex(ColunaMarcacao);
    for (int linha : Grid_LoteEntrada->visibleRows())
        if (q.number(linha, tick) == 1)
            marcadas.push_back(linha);
    return marcadas;
}

// Recomputes both sums from the rows instead of adjusting the old ones: two ticked labels of 100
// and 50.5 give 150.5 whatever was shown before.
void TF_BloqueioProducaoDetalheDevolucao::totalizarSelecao() {
    const db::Query& q = *Qr_Lote_Entrada;
    double quantidade = 0;
    double peso = 0;
    for (int linha : linhasMarcadas()) {
        quantidade += q.number(linha, q.fieldIndex(QStringLiteral("QUANTIDADE_ETIQUETA")));
        peso += q.number(linha, q.fieldIndex(QStringLiteral("PESO")));
    }
    Lbl_QtdeDevolucaoSelecionado->setText(FormatoQuantidade.number(quantidade));
    Lbl_PesoDevolucaoSelecionado->setText(FormatoPeso.number(peso));
}

// Changes the visible rows only; ticks on filtered-out rows keep their value.
void TF_BloqueioProducaoDetalheDevolucao::marcarEtiquetas(Marcacao modo) {
    db::Query& q = *Qr_Lote_Entrada;
    if (q.active()) {
        const int tick = q.fieldIndex(ColunaMarcacao);
        for (int linha : Grid_LoteEntrada->visibleRows()) {
            const double atual = q.number(linha, tick);
            const double nova = modo == Marcacao::Todos    ? (atual == 0 ? 1 : atual)
                                : modo == Marcacao::Nenhum ? 0
                                                           : (atual == 0 ? 1 : 0);
            // Cells that already hold the wanted value are not written again.
            if (nova != atual)
                q.setCell(linha, tick, Variant(int(nova)));
        }
    }
    // Done once after the loop, and also when the query is closed, which brings the totals to
    // zero.
    totalizarSelecao();
}

void TF_BloqueioProducaoDetalheDevolucao::SpeedButton7Click() {
    marcarEtiquetas(Marcacao::Todos);
}

void TF_BloqueioProducaoDetalheDevolucao::SpeedButton8Click() {
    marcarEtiquetas(Marcacao::Nenhum);
}

void TF_BloqueioProducaoDetalheDevolucao::SpeedButton9Click() {
    marcarEtiquetas(Marcacao::Inverter);
}

void TF_BloqueioProducaoDetalheDevolucao::SpeedButton10Click() {
    // With no rows there is nothing to export, and the tick column is not touched.
    if (!Qr_Lote_Entrada->active() || Qr_Lote_Entrada->isEmpty())
        return;
    // Has to be a named object: an unnamed one would be destroyed at the end of its own statement
    // and show the column again before the export runs.
    const ColunaMarcacaoOculta oculta(*Grid_LoteEntrada);
    ExportaGridExcel(*Grid_LoteEntrada);
}

void TF_BloqueioProducaoDetalheDevolucao::View_LoteEntradaSELECIONADOPropertiesEditValueChanged() {
    totalizarSelecao();
}

// Puts the ids of the ticked labels into key 10 and returns how many there were.
int TF_BloqueioProducaoDetalheDevolucao::gravarSelecao() {
    const db::Query& q = *Qr_Lote_Entrada;
    std::vector<Variant> etiquetas;
    for (int linha : linhasMarcadas())
        etiquetas.push_back(
            Variant(q.number(linha, q.fieldIndex(QStringLiteral("ID_LOTE_ENTRADA")))));
    // Emptied even when nothing is ticked, so ids from an earlier selection cannot stay behind and
    // be released with, or instead of, the present one.
    LimpaClausulaIn(10);
    if (!etiquetas.empty())
        GravaClausulaIn(10, etiquetas);
    return int(etiquetas.size());
}

// Goes from the cheapest refusal to the write: the fields are checked first, then the selection is
// stored, then the user is asked, and only a Yes runs the operation.
void TF_BloqueioProducaoDetalheDevolucao::B_DesbloqueioClick() {
    // The texts are given by position: missing sector, missing reason, missing opinion, opinion
    // too short.
    conferirDesbloqueio({
        QStringLiteral("ATENÇÃO! É necessário informar o campo \"Setor Responsável\"."),
        QStringLiteral("ATENÇÃO! É necessário informar o campo \"Motivo Desbloqueio\"."),
        QStringLiteral("ATENÇÃO! É necessário informar o campo Parecer para o Desbloqueio!."),
        QStringLiteral("ATENÇÃO! Para realizar o Desbloqueio, é necessário informar o Parecer com "
                       "valor maior que 10 caracteres!."),
    });
    // A failed write of the key reaches the general error handling: nothing is released.
    if (gravarSelecao() == 0)
        recusar(QStringLiteral(
                    "ATENÇÃO! É necessário selecionar as Etiquetas para realizar esta operação!"),
                nullptr);
    // Lives until the method ends, so the key is emptied after a No, after the operation and after
    // an exception alike. It must keep its name: a temporary would empty the key before the
    // operation runs.
    const ChaveEsvaziada esvaziada; // after the question, whatever the answer
    if (QMessageBox::question(
            this, windowTitle(),
            QStringLiteral("Confirma o Desbloqueio da(s) Etiqueta(s) selecionada(s)?"),
            QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
        return;
    // Partial steps of a released return are normal: no "released meanwhile" here.
    executar(*Q_ExecutaOperacao, false);
}
