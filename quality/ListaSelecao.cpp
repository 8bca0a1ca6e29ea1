/*
 * Builds a list with tick boxes, its status line and its bar of selection buttons and totals, and
 * keeps the three in step with the query. Ticks live in the query's SELECIONADO column, while the
 * rows that count are those the grid shows. A single edited tick leads to `atualizarTotais`; the
 * buttons change many rows through `marcarLinhas`, or run the search again through `reabrir` when
 * the form has set it and no filter is on. `colunas` must be called to give the grid its columns
 * and restore their saved arrangement.
 */
#include "quality/ListaSelecao.h"

#include "common/Espera.h"
#include "common/Rotinas.h"
#include "host/ErrorRouting.h"
#include "host/U_Datamodule_Library.h"
#include "platform/db/Query.h"
#include "platform/ui/DataGrid.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QSettings>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <numeric>

namespace {

const QString ColunaMarca = QStringLiteral("SELECIONADO");

QString quantityText(double value) {
    return QLocale().toString(value, 'f', 2);
}

QString weightText(double value) {
    return QLocale().toString(value, 'f', 3);
}

// Hides the tick column while it lives, also when the export fails.
class TickColumnHidden {
public:
    explicit TickColumnHidden(ui::DataGrid& grid)
        : grid_(grid)
        , column_(grid.columnIndex(ColunaMarca)) {
        grid_.setColumnVisible(column_, false);
    }
    // Shows the column whatever its state was before the export.
    ~TickColumnHidden() { grid_.setColumnVisible(column_, true); }

private:
    ui::DataGrid& grid_;
    int column_;
};

// Freezes the list's display while it lives; the display catches up once.
class ControlsDisabled {
public:
    explicit ControlsDisabled(db::Query& query)
        : query_(query) {
        query_.disableControls();
    }
    // Runs also when an exception leaves the loop over the rows, so the list cannot stay frozen.
    ~ControlsDisabled() { query_.enableControls(); }

private:
    db::Query& query_;
};

QToolButton* flatButton(const QString& name, const QString& hint, const QString& text,
                        QWidget* parent) {
    auto* b = new QToolButton(parent);
    b->setObjectName(name);
    b->setToolTip(hint);
    b->setText(text);
    b->setAutoRaise(true);
    return b;
}

} // namespace

TListaSelecao::TListaSelecao(db::Query& q, const Nomes& nomes, QWidget* parent, QVBoxLayout* page)
    : QObject(parent)
    , query(&q)
    , chave_(nomes.chave)
    , quantidade_(nomes.quantidade)
    , peso_(nomes.peso) {
    auto* area = new QHBoxLayout;
    grid = new ui::DataGrid(parent);
    grid->setObjectName(nomes.grid);
    grid->view()->setObjectName(nomes.view);
    // A window short of height shrinks the list, down to this many rows, and
    // keeps the bars under it in view.
    grid->view()->setMinimumRows(6);
    area->addWidget(grid, 1);
    detalhes = new QToolButton(parent);
    detalhes->setObjectName(nomes.detalhes);
    detalhes->setText(QStringLiteral("..."));
    detalhes->setFixedSize(22, 21);
    detalhes->setFocusPolicy(Qt::NoFocus);
    detalhes->setToolTip(QStringLiteral("Detalhes do Bloqueio"));
    area->addWidget(detalhes, 0, Qt::AlignTop);
    page->addLayout(area, 1);
    lblStatus = new QLabel(parent);
    lblStatus->setObjectName(nomes.grid + QStringLiteral("Status"));
    page->addWidget(lblStatus);
    // Creates the four buttons and the two total labels, so it must come before the connections
    // below that use them.
    page->addWidget(montarBarra(parent, nomes.tituloQuantidade, nomes.barra));

    grid->setQuery(query);
    auto* menu = new QMenu(grid);
    QAction* filtros = menu->addAction(QStringLiteral("Ativar Filtros Dinâmicos"));
    filtros->setObjectName(grid->objectName() + QStringLiteral("AtivarFiltros"));
    filtros->setCheckable(true);
    connect(filtros, &QAction::toggled, grid, [this](bool on) { grid->setFilterRowVisible(on); });
    grid->setContextMenu(menu);

    // The status line follows both the opening or closing of the query and a change of filter,
    // because its text depends on the two.
    connect(query, &db::Query::stateChanged, this, &TListaSelecao::atualizarStatus);
    connect(grid, &ui::DataGrid::filterChanged, this, &TListaSelecao::atualizarStatus);
    onEvent(grid, &ui::DataGrid::editValueChanged, this, &TListaSelecao::atualizarTotais);
    onEvent(selecionarTodos, &QToolButton::clicked, this, &TListaSelecao::marcarTodos);
    onEvent(desmarcarTodos, &QToolButton::clicked, this, &TListaSelecao::desmarcarTodas);
    onEvent(inverterSelecao, &QToolButton::clicked, this, &TListaSelecao::inverter);
    onEvent(exportar, &QToolButton::clicked, this, &TListaSelecao::exportarParaExcel);
    connect(detalhes, &QToolButton::clicked, this, &TListaSelecao::detalhesPedidos);
    connect(grid, &ui::DataGrid::rowDoubleClicked, this, &TListaSelecao::linhaAberta);
}

// Call it once per list: each call connects another handler that saves the layout. The saved
// arrangement is restored last, since it applies to the columns set here.
void TListaSelecao::colunas(std::vector<ui::GridColumn> colunas, bool ajustaALargura) {
    grid->setColumns(std::move(colunas));
    if (ajustaALargura)
        grid->setFitColumnsToWidth(true);
    grid->setFooterVisible(true);
    lembrarColunas();
}

void TListaSelecao::formataColuna(const QString& campo, const QString& formato) {
    grid->setColumnFormat(grid->columnIndex(campo), formato);
}

void TListaSelecao::habilitaDetalhes(bool habilita) {
    detalhes->setEnabled(habilita);
}

std::vector<int> TListaSelecao::linhasVisiveis() const {
    return grid->visibleRows();
}

// Only the grid lets go of the query; `query` keeps pointing at it, and its signal stays
// connected.
void TListaSelecao::soltaConsulta() {
    grid->setQuery(nullptr);
}

// `nomes` needs six entries in a fixed order: select all, clear all, invert, export, then the
// labels of the quantity and the weight.
QWidget* TListaSelecao::montarBarra(QWidget* parent, const QString& tituloQuantidade,
                                    const QStringList& nomes) {
    auto* bar = new QWidget(parent);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    selecionarTodos = flatButton(nomes[0], QStringLiteral("Selecionar Todos"), "☑", bar);
    desmarcarTodos = flatButton(nomes[1], QStringLiteral("Desmarcar Todos"), "☐", bar);
    inverterSelecao = flatButton(nomes[2], QStringLiteral("Inverter Seleção"), "⇄", bar);
    exportar = flatButton(nomes[3], QStringLiteral("Exportar para Excel"), "XLS", bar);
    for (QToolButton* b : {selecionarTodos, desmarcarTodos, inverterSelecao, exportar})
        row->addWidget(b);
    row->addStretch(1);
    // Adds a caption with its value under it to the right of the bar and returns the value label,
    // which `mostrarTotais` rewrites later.
    auto total = [bar, row](const QString& name, const QString& caption, const QString& start) {
        auto* box = new QVBoxLayout;
        box->addWidget(new QLabel(caption, bar));
        auto* value = new QLabel(start, bar);
        value->setObjectName(name);
        value->setAlignment(Qt::AlignRight);
        value->setMinimumWidth(120);
        box->addWidget(value);
        row->addLayout(box);
        return value;
    };
    lblQuantidade = total(nomes[4], tituloQuantidade, quantityText(0));
    lblPeso = total(nomes[5], QStringLiteral("Peso Selecionado"), weightText(0));
    return bar;
}

void TListaSelecao::mostrarTotais(double quantidade, double peso) {
    lblQuantidade->setText(quantityText(quantidade));
    lblPeso->setText(weightText(peso));
}

namespace {

// The arrangement of a grid's columns, kept per workstation account and
// database user.
QString chaveColunas(const ui::DataGrid& grid) {
    const QString usuario =
        DataModule_Library ? Data_Base().paramValue(QStringLiteral("USER NAME")) : QString();
    // User QA1 with a grid named lista gives "colunas/QA1/lista"; without a data module or a user
    // name the middle part is "-". Both arguments go into one `arg` call, so a percent sign in the
    // user name is not taken for a placeholder.
    return QStringLiteral("colunas/%1/%2")
        .arg(usuario.isEmpty() ? QStringLiteral("-") : usuario, grid.objectName());
}

QSettings ajustesDasGrades() {
    // `QSettings` cannot be copied; the object is built directly in the caller's expression. There
    // it is a temporary, and its destruction at the end of the statement writes pending changes
    // out.
    return QSettings(QSettings::IniFormat, QSettings::UserScope,
                     QStringLiteral("controle_qualidade"), QStringLiteral("grades"));
}

} // namespace

void TListaSelecao::lembrarColunas() {
    // Restored before the signal is connected, so that loading the arrangement does not save it
    // again. With nothing saved yet the grid receives an empty string.
    grid->restoreColumnLayout(ajustesDasGrades().value(chaveColunas(*grid)).toString());
    connect(grid, &ui::DataGrid::columnLayoutEdited, this,
            [this] { ajustesDasGrades().setValue(chaveColunas(*grid), grid->columnLayout()); });
}

// The rows listed, or that the search found none; nothing while closed.
void TListaSelecao::atualizarStatus() {
    if (!query->active())
        return lblStatus->clear();
    const int total = query->recordCount();
    // Tested before the filter, so an empty search is reported as such even with a filter on.
    if (total == 0)
        return lblStatus->setText(QStringLiteral("Nenhum registro encontrado."));
    const QLocale local;
    QString texto = total == 1 ? QStringLiteral("1 registro listado")
                               : local.toString(total) + QStringLiteral(" registros listados");
    // With 12 of 340 rows passing the filter the text becomes "12 de 340 registros listados"; when
    // none passes it starts with 0.
    if (grid->isFiltered())
        texto =
            local.toString(qlonglong(grid->filteredRows().size())) + QStringLiteral(" de ") + texto;
    lblStatus->setText(texto);
}

void TListaSelecao::zerarTotais() {
    mostrarTotais(0, 0);
}

void TListaSelecao::atualizarTotais() {
    double quantidade = 0;
    double peso = 0;
    if (query->active()) {
        const db::Query& q = *query;
        const int tick = q.fieldIndex(ColunaMarca);
        const int chave = q.fieldIndex(chave_);
        const int qtde = q.fieldIndex(quantidade_);
        const int pesoCol = q.fieldIndex(peso_);
        // Tells the first ticked row apart: without it a first key of 0 would equal the initial
        // `lastKey` and be skipped.
        bool counted = false;
        double lastKey = 0;
        for (int row : grid->visibleRows()) {
            if (q.number(row, tick) != 1)
                continue;
            // Consecutive rows of one label or block count once.
            const double key = q.number(row, chave);
            // Compared with the last counted key only: ticked rows with keys 7, 7, 8 count twice,
            // and 7, 8, 7 three times. An unticked row in between does not reset the comparison.
            if (counted && key == lastKey)
                continue;
            peso += q.number(row, pesoCol);
            // The fraction of each quantity is dropped before adding, so 2.7 and 3.6 give 5; the
            // weight is added whole.
            quantidade += std::trunc(q.number(row, qtde));
            lastKey = key;
            counted = true;
        }
    }
    mostrarTotais(quantidade, peso);
}

// Counts rows, not keys: three ticked rows with keys 7, 7, 8 give 3 here, and two entries in
// `chavesSelecionadas`.
int TListaSelecao::contarSelecionados() const {
    if (!query->active())
        return 0;
    const int tick = query->fieldIndex(ColunaMarca);
    int count = 0;
    for (int row : grid->visibleRows())
        if (query->number(row, tick) == 1)
            ++count;
    return count;
}

// Each key once, in the order in which the visible rows first show it, even when its rows are not
// adjacent. Empty while the query is closed.
std::vector<double> TListaSelecao::chavesSelecionadas() const {
    std::vector<double> chaves;
    if (!query->active())
        return chaves;
    const int tick = query->fieldIndex(ColunaMarca);
    const int chave = query->fieldIndex(chave_);
    for (int row : grid->visibleRows()) {
        const double key = query->number(row, chave);
        if (query->number(row, tick) == 1 &&
            std::find(chaves.begin(), chaves.end(), key) == chaves.end())
            chaves.push_back(key);
    }
    return chaves;
}

bool TListaSelecao::reabreSemFiltro() const {
    // Running the search again sets the tick of the whole result. With a filter on, the rows it
    // hides must keep theirs, so the callers then walk the visible rows instead.
    return reabrir && !grid->isFiltered();
}

// Expands every group, then returns the visible rows in display order.
std::vector<int> TListaSelecao::percorrerLinhasVisiveis() {
    if (!query->active())
        return {};
    grid->expandAll();
    return grid->visibleRows();
}

// Makes each row current in turn (the toolbar follows the current row) and
// gives its tick the new value, with the display frozen.
void TListaSelecao::marcarLinhas(const std::vector<int>& linhas,
                                 const std::function<int(int)>& novoValor, int terminaEm) {
    db::Query& q = *query;
    const int tick = q.fieldIndex(ColunaMarca);
    // Lives to the end of the method, so the final `moveTo` below is also made with the display
    // frozen, and the list is refreshed once, in its last position.
    const ControlsDisabled frozen(q);
    for (int row : linhas) {
        q.moveTo(row);
        const int valor = novoValor(int(q.number(row, tick)));
        // A row that already has the wanted tick is not written again.
        if (valor != q.number(row, tick))
            q.setCell(row, tick, db::Variant(valor));
    }
    // A negative `terminaEm` leaves the last row walked as the current one.
    if (terminaEm >= 0)
        q.moveTo(terminaEm);
}

// Select all and clear all may run the search again: cancellable.
void TListaSelecao::marcarTodos() {
    comEspera(grid->window(), QStringLiteral("Selecionando..."),
              [this](TEspera&) { marcarTodasLinhas(); });
}

void TListaSelecao::desmarcarTodas() {
    comEspera(grid->window(), QStringLiteral("Desmarcando..."),
              [this](TEspera&) { desmarcarTodasLinhas(); });
}

void TListaSelecao::inverter() {
    // A wait cursor is enough here: inverting walks the rows already loaded and does not run the
    // search again.
    const ui::WaitCursor ocupado;
    inverterMarcas();
}

void TListaSelecao::marcarTodasLinhas() {
    if (reabreSemFiltro()) {
        // The argument is the tick that the rows are to come back with. If the search did not
        // complete or left the query closed, there is nothing to total.
        if (!reabrir(1) || !query->active())
            return zerarTotais();
        const int qtde = grid->columnIndex(quantidade_);
        const int peso = grid->columnIndex(peso_);
        // The rows come from a new search, so the totals are read from the grid's footer instead
        // of being added up row by row; a footer without a value counts as 0.
        return mostrarTotais(grid->footerValue(qtde).value_or(0),
                             grid->footerValue(peso).value_or(0));
    }
    marcarLinhas(percorrerLinhasVisiveis(), [](int) { return 1; });
    atualizarTotais();
}

void TListaSelecao::desmarcarTodasLinhas() {
    if (reabreSemFiltro()) {
        reabrir(0);
        return zerarTotais();
    }
    marcarLinhas(percorrerLinhasVisiveis(), [](int) { return 0; });
    atualizarTotais();
}

void TListaSelecao::inverterMarcas() {
    db::Query& q = *query;
    if (!q.active())
        return zerarTotais();
    const int tick = q.fieldIndex(ColunaMarca);
    const int qtde = q.fieldIndex(quantidade_);
    const int pesoCol = q.fieldIndex(peso_);
    // Any value other than 0 counts as ticked and becomes 0.
    const auto flip = [](int ticked) { return ticked != 0 ? 0 : 1; };
    // Lists without `reabrir` invert the visible rows and total them as after a single tick, with
    // consecutive equal keys counted once.
    if (!reabrir) {
        marcarLinhas(percorrerLinhasVisiveis(), flip);
        return atualizarTotais();
    }

    // The labels list totals the newly ticked rows without skipping keys:
    // unfiltered every row of the query with its quantity, filtered the
    // visible rows one each.
    const bool todas = !grid->isFiltered();
    std::vector<int> linhas;
    if (todas) {
        linhas.resize(size_t(q.recordCount()));
        // Row numbers in query order, from 0: three records give 0, 1, 2.
        std::iota(linhas.begin(), linhas.end(), 0);
    } else {
        linhas = percorrerLinhasVisiveis();
    }
    double quantidade = 0;
    double peso = 0;
    // The totals are taken before the ticks change, from the rows still at 0, which are the ones
    // about to be ticked. With ticks 1, 0, 0 and quantities 5, 2.7, 3 the quantity is 2 + 3 = 5
    // unfiltered, and 2 with a filter that shows all three rows.
    for (int row : linhas) {
        if (q.number(row, tick) != 0)
            continue;
        quantidade += todas ? std::trunc(q.number(row, qtde)) : 1;
        peso += q.number(row, pesoCol);
    }
    // Unfiltered, the walk ends back on the first row.
    marcarLinhas(linhas, flip, todas && q.recordCount() > 0 ? 0 : -1);
    mostrarTotais(quantidade, peso);
}

void TListaSelecao::exportarParaExcel() {
    // Looks at the query and not at the filter: a filter that hides every row does not stop the
    // export.
    if (!query->active() || query->isEmpty())
        return;
    // Must stay a named variable: it keeps the tick column out of the sheet until the export below
    // has returned or thrown.
    const TickColumnHidden hidden(*grid);
    ExportaGridExcel(*grid);
}
