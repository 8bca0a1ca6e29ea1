// The data grid over 200,000 rows x 30 columns, against references measured
// in the same run over the same cached rows: a plain QTableView over a
// trivial table model for opening and scrolling, and plain loops over the
// same cells for sorting, filtering and the footer sum. Prints ratios
// (grid / reference) of medians of alternated runs.

#include "bench/kit/BenchKit.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/ui/DataGrid.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QCollator>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QScrollBar>
#include <QTableView>
#include <QTextStream>

#include <algorithm>
#include <functional>
#include <numeric>
#include <optional>
#include <unordered_set>

namespace {

const int rowCount = 200000;

// 30 columns of the kinds a label list has: numbers, texts with few and with
// many distinct values, dates and a tick.
QString statement() {
    QStringList cols{"0 AS selecionado",
                     "g AS id_lote_entrada",
                     "g % 900 AS codigo_produto",
                     "'Produto ' || (g % 900) AS descricao_produto",
                     "'CX' || CAST(g * 7919 % 1000003 AS text) AS numero_caixa",
                     "1 + g % 3 AS quantidade_etiqueta",
                     "CAST(5 + (g % 2000) / 100.0 AS numeric(12,3)) AS peso",
                     "'DOC' || CAST(g % 5000 AS text) AS numero_documento",
                     "CASE g % 4 WHEN 0 THEN 'Bloqueada' WHEN 1 THEN 'Produzida' WHEN 2 THEN "
                     "'Expedida' ELSE 'Devolvida' END AS status",
                     "'Rua ' || CAST(g % 300 AS text) AS descricao_endereco",
                     "'Câmara ' || CAST(g % 12 AS text) AS descricao_camara"};
    for (int k = cols.size(); k < 30; ++k) {
        switch (k % 3) {
        case 0:
            cols << QStringLiteral("g % %1 AS n%2").arg(97 + k).arg(k);
            break;
        case 1:
            cols << QStringLiteral("DATE '2026-01-01' + g % %1 AS d%2").arg(365).arg(k);
            break;
        default:
            cols << QStringLiteral("'texto ' || CAST(g % %1 AS text) AS t%2").arg(50 + k).arg(k);
            break;
        }
    }
    return QStringLiteral("SELECT %1 FROM generate_series(1, %2) g ORDER BY g")
        .arg(cols.join(QStringLiteral(", ")))
        .arg(rowCount);
}

// The reference: what any table over the same cache costs.
class PlainModel : public QAbstractTableModel {
public:
    explicit PlainModel(const db::Query& q)
        : q_(q) {}
    int rowCount(const QModelIndex& = {}) const override { return q_.recordCount(); }
    int columnCount(const QModelIndex& = {}) const override { return q_.fieldCount(); }
    QVariant data(const QModelIndex& i, int role) const override {
        if (role != Qt::DisplayRole)
            return {};
        return q_.text(i.row(), i.column());
    }

private:
    const db::Query& q_;
};

double msOf(const std::function<void()>& run) {
    QElapsedTimer t;
    t.start();
    run();
    return t.nsecsElapsed() / 1e6;
}

// Scrolls a view from top to bottom in 100 steps, painting each.
void scrollThrough(QAbstractItemView* view) {
    QScrollBar* bar = view->verticalScrollBar();
    bar->setValue(0);
    for (int step = 0; step <= 100; ++step) {
        bar->setValue(bar->maximum() * step / 100);
        view->viewport()->repaint();
    }
}

// The grid and its plain reference alternated; medians with their spread.
void compare(QTextStream& out, const QString& what, const std::function<void()>& grid,
             const std::function<void()>& reference) {
    bench::Samples ours, plain;
    bench::alternate(
        bench::rounds(), [&](bool counted) { (counted ? ours.add(msOf(grid)) : void(msOf(grid))); },
        [&](bool counted) { (counted ? plain.add(msOf(reference)) : void(msOf(reference))); });
    out << "  " << what.leftJustified(40) << ours.text() << "\n"
        << "  " << QString("  reference").leftJustified(40) << plain.text() << "  ratio "
        << QString::number(ours.median() / plain.median(), 'f', 2) << "\n";
    out.flush();
    bench::summary(
        "grid: " + what, ours.median(), plain.median(), "ms", "",
        QStringLiteral("grid %1-%2 ms").arg(ours.min(), 0, 'f', 1).arg(ours.max(), 0, 'f', 1));
}

void alone(QTextStream& out, const QString& what, const std::function<void()>& run) {
    bench::Samples s;
    for (int i = 0; i < bench::rounds(); ++i)
        s.add(msOf(run));
    out << "  " << what.leftJustified(40) << s.text() << "\n";
    out.flush();
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    QTextStream out(stdout);
    const QString conninfo = bench::conninfo();

    db::Database database;
    database.setParams({QStringLiteral("SERVER NAME=") + conninfo});
    database.open();
    db::Query q(database);
    q.setSqlText(statement());
    q.open();
    out << "data grid: " << q.recordCount() << " rows x " << q.fieldCount() << " columns\n";

    std::vector<ui::GridColumn> columns;
    for (int c = 0; c < q.fieldCount(); ++c)
        columns.emplace_back(q.fieldName(c), q.fieldName(c), 90);
    columns[0].tickBox();
    columns[6].withFormat(",0.000").withSum(",0.000");
    columns[5].withCount(",0");
    const int peso = 6, status = 8, caixa = 4;

    // The grid as the benchmarks see it: these columns, the footer, over q.
    const auto showGrid = [&](ui::DataGrid& grid) {
        grid.setColumns(columns);
        grid.setFooterVisible(true);
        grid.setQuery(&q);
        grid.resize(1200, 700);
        grid.show();
    };
    ui::DataGrid grid;
    showGrid(grid);
    QApplication::processEvents();
    const int rowHeight = grid.view()->visualRect(grid.model()->index(0, 1)).height();

    // Same row height and column width as the grid's, no row numbers.
    auto likeTheGrid = [rowHeight](QTableView& view) {
        view.verticalHeader()->hide();
        view.verticalHeader()->setMinimumSectionSize(1);
        view.verticalHeader()->setDefaultSectionSize(rowHeight);
        view.horizontalHeader()->setDefaultSectionSize(90);
    };

    // Opening: building the widget over the open query and painting it.
    compare(
        out, "open and paint",
        [&] {
            ui::DataGrid grid;
            showGrid(grid);
            grid.repaint();
            grid.view()->viewport()->repaint();
        },
        [&] {
            PlainModel model(q);
            QTableView view;
            likeTheGrid(view);
            view.setModel(&model);
            view.resize(1200, 700);
            view.show();
            view.repaint();
            view.viewport()->repaint();
        });

    PlainModel model(q);
    QTableView plain;
    likeTheGrid(plain);
    plain.setModel(&model);
    plain.resize(1200, 700);
    plain.show();
    QApplication::processEvents();

    compare(
        out, "scroll through (101 pages)", [&] { scrollThrough(grid.view()); },
        [&] { scrollThrough(&plain); });

    // Sorting: the grid re-derives its rows; the reference sorts row numbers
    // by the same cells.
    const db::RowCache& cache = q.cache();
    std::vector<int> order(size_t(q.recordCount()));
    auto resetOrder = [&] { std::iota(order.begin(), order.end(), 0); };
    compare(
        out, "sort by a number",
        [&] {
            grid.sortBy(peso, Qt::DescendingOrder);
            grid.clearSorting();
        },
        [&] {
            resetOrder();
            const auto& numbers = cache.column(peso).numbers;
            std::stable_sort(order.begin(), order.end(),
                             [&](int a, int b) { return numbers[size_t(a)] > numbers[size_t(b)]; });
            resetOrder();
        });

    compare(
        out, "sort by a text (distinct values)",
        [&] {
            grid.sortBy(caixa);
            grid.clearSorting();
            q.setCell(0, caixa, QStringLiteral("CX0")); // an edit drops the cached text order
        },
        [&] {
            resetOrder();
            QCollator collator{QLocale()};
            collator.setCaseSensitivity(Qt::CaseInsensitive);
            std::vector<QCollatorSortKey> keys;
            keys.reserve(order.size());
            for (int r : order)
                keys.push_back(collator.sortKey(q.text(r, caixa)));
            std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
                return keys[size_t(a)].compare(keys[size_t(b)]) < 0;
            });
        });

    // Filtering by values of a column, and the footer over what is left.
    compare(
        out, "filter by values and clear",
        [&] {
            grid.setColumnFilter(status, ui::ColumnFilter::values({"Bloqueada", "Devolvida"}));
            grid.clearFilters();
        },
        [&] {
            const QSet<QString> wanted{"Bloqueada", "Devolvida"};
            std::vector<int> rows;
            for (int r = 0; r < q.recordCount(); ++r)
                if (wanted.contains(q.text(r, status)))
                    rows.push_back(r);
            rows.clear();
            for (int r = 0; r < q.recordCount(); ++r)
                rows.push_back(r);
        });

    grid.setColumnFilter(status, ui::ColumnFilter::values({"Bloqueada", "Devolvida"}));
    const std::vector<int> filtered = grid.filteredRows();
    double sumGrid = 0;
    double sumPlain = 0;
    compare(
        out, "footer sum over the filtered rows",
        [&] {
            q.setCell(0, 0, 1); // a tick: the footer is summed again
            sumGrid = *grid.footerValue(peso);
        },
        [&] {
            sumPlain = 0;
            for (int r : filtered)
                sumPlain += q.number(r, peso);
        });
    if (std::abs(sumGrid - sumPlain) > 1e-6 * std::abs(sumPlain))
        qFatal("footer sum differs from the plain loop");
    grid.clearFilters();

    alone(out, "group by 2 columns, expand all (alone)", [&] {
        grid.setGroupColumns({status, 2});
        grid.expandAll();
        grid.view()->viewport()->repaint();
        grid.clearGrouping();
    });

    // The screens' select all on a filtered grid: each visible row made current
    // and ticked. The reference walks the same rows with the grid frozen.
    auto walk = [&](int tick) {
        for (int r : grid.visibleRows()) {
            q.moveTo(r);
            q.setCell(r, 0, tick);
        }
    };
    grid.setGroupColumns({2});
    grid.expandAll();
    int tick = 0;
    compare(
        out, "tick every row, 900 groups expanded", [&] { walk(tick ^= 1); },
        [&] {
            q.disableControls();
            walk(tick ^= 1);
            q.enableControls();
        });
    grid.clearGrouping();

    // The grouping is set outside the grid's timing, so that both read rows only.
    grid.setGroupColumns({status});
    std::optional<ui::GridExport> view;
    compare(
        out, "export view, grouped, read a column",
        [&] {
            view.emplace(grid.exportView());
            double total = 0;
            for (const auto& line : view->lines())
                if (line.kind == ui::GridExport::Line::Kind::Row)
                    total += view->value(line.sourceRow, peso).toDouble();
            if (total <= 0)
                qFatal("export found no weight");
        },
        [&] {
            double total = 0;
            for (int r = 0; r < q.recordCount(); ++r)
                total += q.value(r, peso).toDouble();
            if (total <= 0)
                qFatal("no weight");
        });
    grid.clearGrouping();
    return 0;
}
