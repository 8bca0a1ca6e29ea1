/*
 * Drives a DataGrid bound to a live query of ten generated labels and checks what a user or a
 * screen gets from it: focus, ticks, filters, sorting, groups, totals and export. The database
 * connection is set up once for the run, while the query, the grid and a model tester are rebuilt
 * around each test, so no sort or filter carries over. Tests act through the grid's methods or
 * through simulated mouse and keys, then read the result back from query, model, view or footer.
 * Row numbers are mostly source rows, the query's rows counted from 0, so the label with id 4 is
 * row 3 however the grid is sorted; view positions are a separate count.
 */
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/ui/DataGrid.h"
#include "tests/support/TestDatabase.h"

#include <QAbstractItemModelTester>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

using ui::ColumnFilter;
using ui::DataGrid;
using ui::GridColumn;

namespace {

// Ten labels: status cycles Produzida, Devolvida, Bloqueada; region alternates
// Sul (odd ids) and Norte (even ids); quantity is null on id 4.
const QStringList labelsSql{
    "SELECT 0 AS selecionado, g AS id_lote_entrada,",
    "       CASE g % 3 WHEN 0 THEN 'Bloqueada' WHEN 1 THEN 'Produzida' ELSE 'Devolvida' END",
    "         AS status,",
    "       CAST(g * 1000.25 AS numeric(14,3)) AS peso,",
    "       CASE WHEN g = 4 THEN NULL ELSE g END AS quantidade_etiqueta,",
    "       DATE '2026-01-01' + g AS data_producao,",
    "       CASE WHEN g % 2 = 0 THEN 'Norte' ELSE 'Sul' END AS regiao",
    "  FROM generate_series(1, 10) g ORDER BY g"};

// Column numbers of the grid, in the order of labelColumns(); the two must change together. The
// fields of labelsSql stand in the same order.
enum Col { Tick, Id, Status, Peso, Quantidade, Data, Regiao };

// The field names are in capitals while the SQL aliases are not, so they are matched without
// regard to case. Tests read back the widths 100 and 90, and the two notCustomizable() columns are
// the ones the column chooser must leave out.
std::vector<GridColumn> labelColumns() {
    return {GridColumn("SELECIONADO", "", 24).tickBox().notCustomizable(),
            GridColumn("ID_LOTE_ENTRADA", "Lote").hidden().notCustomizable(),
            GridColumn("STATUS", "Status", 100),
            GridColumn("PESO", "Peso", 90).withFormat(",0.000").withSum(",0.000"),
            GridColumn("QUANTIDADE_ETIQUETA", "Quantidade").withCount(",0"),
            GridColumn("DATA_PRODUCAO", "Data Produção"),
            GridColumn("REGIAO", "Região")};
}

// Lets a test write the expected rows in braces inside QCOMPARE: the parentheses of the call
// protect the commas, which the macro would otherwise take as separators between its own
// arguments.
std::vector<int> range(std::initializer_list<int> rows) {
    return std::vector<int>(rows);
}

} // namespace

class TestDataGrid : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDatabase> testDb;
    // The members stand from longest to shortest lived. Destruction runs in reverse, so the tester
    // goes before the model it watches, the grid before its query and the connection before the
    // test database.
    std::unique_ptr<db::Database> database;
    std::unique_ptr<db::Query> query;
    std::unique_ptr<DataGrid> grid;
    // Checks the model's signals and answers through every test: open,
    // sort, filter, grouping, ticks and reopen.
    std::unique_ptr<QAbstractItemModelTester> tester;
    // Counts the query's afterScroll calls. Opening the query may already have raised it, so tests
    // compare with a value taken just before the step.
    int scrolls = 0;

    // Goes from the query's row to the place where the current sort, filter and grouping show it,
    // in viewport coordinates. The row must be on screen: a filtered-out row or one in a collapsed
    // group has no cell to click.
    QPoint cellCenter(int sourceRow, int column) const {
        const QModelIndex i = grid->model()->indexOfSourceRow(sourceRow, column);
        return grid->view()->visualRect(i).center();
    }
    void clickCell(int sourceRow, int column) {
        QTest::mouseClick(grid->view()->viewport(), Qt::LeftButton, {},
                          cellCenter(sourceRow, column));
    }
    // Takes the logical column, so it still hits the right title after sections have been moved.
    // The middle of the section keeps the click away from the edges, where the header would start
    // a resize.
    void clickTitle(int column, Qt::KeyboardModifiers mods = {}) {
        QHeaderView* h = grid->view()->header();
        QTest::mouseClick(
            h->viewport(), Qt::LeftButton, mods,
            QPoint(h->sectionViewportPosition(column) + h->sectionSize(column) / 2, 5));
    }
    // The position of a field in the query, looked up by name; it is not a grid column number,
    // though the two agree for labelsSql.
    int field(const char* name) const { return query->fieldIndex(name); }

private slots:
    void initTestCase() {
        // The expected texts rely on this locale: a point between thousands and a comma before the
        // decimals.
        QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
        testDb = std::make_unique<TestDatabase>();
        database = std::make_unique<db::Database>();
        database->setDatabaseName("Data_Base");
        database->setParams(testDb->loginParams());
    }

    void init() {
        query = std::make_unique<db::Query>(*database);
        query->setObjectName("Q_LoteEntrada");
        query->setSql(labelsSql);
        scrolls = 0;
        query->afterScroll = [this](db::Query&) { ++scrolls; };
        grid = std::make_unique<DataGrid>();
        grid->setObjectName("cxGridLoteEntrada");
        grid->setColumns(labelColumns());
        grid->setQuery(query.get());
        // Attached before the query opens, so the model's change from empty to ten rows is checked
        // too.
        tester = std::make_unique<QAbstractItemModelTester>(
            grid->model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        grid->setFooterVisible(true);
        grid->resize(900, 400);
        grid->show();
        // Simulated clicks need a window that is shown and laid out; otherwise the cell rectangles
        // mean nothing.
        QVERIFY(QTest::qWaitForWindowExposed(grid.get()));
        query->open();
    }

    void cleanup() {
        // The tester holds on to the grid's model and the grid to the query, so they are released
        // in that order.
        tester.reset();
        grid.reset();
        query.reset();
    }

    void cleanupTestCase() {
        database.reset();
        testDb.reset();
    }

    void partsCarryTheGridsName() {
        QCOMPARE(grid->findChild<ui::GridView*>("cxGridLoteEntradaView"), grid->view());
        QCOMPARE(grid->findChild<ui::GridFooter*>("cxGridLoteEntradaFooter"), grid->footer());
        QVERIFY(grid->findChild<QWidget*>("cxGridLoteEntradaGroupPanel"));
        // A screen that names its view keeps that name when the grid is renamed.
        grid->view()->setObjectName("cxGridLoteEntradaDBTV");
        grid->setObjectName("Grid_Outro");
        QCOMPARE(grid->view()->objectName(), QString("cxGridLoteEntradaDBTV"));
        QCOMPARE(grid->footer()->objectName(), QString("Grid_OutroFooter"));
    }

    void currentRowFollowsTheQueryAndTheQueryFollowsTheGrid() {
        QCOMPARE(grid->currentRow(), 0);
        query->moveTo(5);
        QCOMPARE(grid->currentRow(), 5);
        QCOMPARE(grid->view()->currentIndex().row(), 5);

        // One click must move the query once. If the grid answered the query's scroll by moving it
        // again, the count would rise by more than one.
        const int before = scrolls;
        clickCell(7, Status);
        QCOMPARE(query->currentRow(), 7);
        QCOMPARE(scrolls, before + 1);

        // With the rows sorted the grid's order is not the query's.
        grid->sortBy(Peso, Qt::DescendingOrder);
        QCOMPARE(grid->currentRow(), 7);
        // Id 8 comes third by descending weight, after 10 and 9, so source row 7 sits at view row
        // 2.
        QCOMPARE(grid->view()->currentIndex().row(), 2);
        QTest::keyClick(grid->view(), Qt::Key_Home);
        // Home goes to the first row shown, id 10 or source row 9, and Down to id 9. With unsorted
        // navigation these would be rows 0 and 1.
        QCOMPARE(query->currentRow(), 9);
        QTest::keyClick(grid->view(), Qt::Key_Down);
        QCOMPARE(query->currentRow(), 8);
        query->first();
        // The query's first record is the lightest label, hence the last of the ten rows in this
        // order.
        QCOMPARE(grid->view()->currentIndex().row(), 9);
    }

    void tickIsPostedAtOnceAndNotified() {
        const int tick = field("SELECIONADO");
        QList<double> seenInSlot;
        connect(grid.get(), &DataGrid::editValueChanged, this, [&](int column, int row) {
            QCOMPARE(column, int(Tick));
            // Reads the query from inside the notification: a value posted after the signal would
            // still show as 0 here.
            seenInSlot << query->number(row, tick);
        });
        clickCell(2, Tick);
        QCOMPARE(query->number(2, tick), 1.0);
        QCOMPARE(query->currentRow(), 2);
        QCOMPARE(seenInSlot, QList<double>{1.0}); // already posted when notified
        QCOMPARE(grid->model()->indexOfSourceRow(2, Tick).data(Qt::CheckStateRole).toInt(),
                 int(Qt::Checked));

        // Space acts on the focused cell, which is the tick cell of row 2 since the click above.
        QTest::keyClick(grid->view(), Qt::Key_Space);
        QCOMPARE(query->number(2, tick), 0.0);
        QCOMPARE(seenInSlot, (QList<double>{1.0, 0.0}));

        // Clicking a read-only cell changes nothing.
        clickCell(3, Peso);
        QCOMPARE(query->number(3, tick), 0.0);
        QCOMPARE(seenInSlot.size(), 2);

        // A tick set by the screen through the query shows in the grid.
        query->setCell(4, tick, 1);
        QCOMPARE(grid->model()->indexOfSourceRow(4, Tick).data(Qt::CheckStateRole).toInt(),
                 int(Qt::Checked));
    }

    void displayFormatsUseTheWorkstationLocale() {
        auto shown = [&](int row, int c) {
            // Addresses cells by source row and returns the text that the view would paint.
            return grid->model()->indexOfSourceRow(row, c).data().toString();
        };
        QCOMPARE(shown(0, Peso), QString("1.000,250"));
        QCOMPARE(shown(9, Peso), QString("10.002,500"));
        // The quantity of id 4 is null and must show as blank instead of 0.
        QCOMPARE(shown(3, Quantidade), QString());
        // The query adds the id to 1 January 2026 as days, so id 1 gives 2 January.
        QCOMPARE(shown(0, Data), QString("02/01/2026"));
        grid->setColumnFormat(Data, "dd/mm/yy");
        QCOMPARE(shown(0, Data), QString("02/01/26"));
        // The alignment follows the kind of value: numbers to the right, texts to the left.
        QCOMPARE(grid->model()->indexOfSourceRow(0, Peso).data(Qt::TextAlignmentRole).toInt(),
                 int(Qt::AlignRight | Qt::AlignVCenter));
        QCOMPARE(grid->model()->indexOfSourceRow(0, Status).data(Qt::TextAlignmentRole).toInt(),
                 int(Qt::AlignLeft | Qt::AlignVCenter));
    }

    void footerSummarisesTheFilteredRows() {
        // Sum of g * 1000.25 for g = 1..10; the count skips the null quantity.
        QCOMPARE(grid->footerText(Peso), QString("55.013,750"));
        QCOMPARE(grid->footer()->text(Quantidade), QString("9"));
        QCOMPARE(grid->footer()->text(Status), QString());

        grid->setColumnFilter(Status, ColumnFilter::values({"Bloqueada"})); // ids 3, 6, 9
        // (3 + 6 + 9) * 1000.25 = 18004.5. The count is 3, as the label without a quantity is not
        // among these.
        QCOMPARE(grid->footerText(Peso), QString("18.004,500"));
        QCOMPARE(*grid->footerValue(Quantidade), 3.0);

        // Ticks posted later reach a footer over the tick column at once.
        GridColumn tick = grid->column(Tick);
        // The part of the format before the colon, and the colon itself, are printed as they
        // stand. The column is read, changed and handed back through setColumn(), which is what
        // makes the new summary take effect.
        tick.summary = {ui::GridSummary::Kind::Sum, "Total:,0"};
        grid->setColumn(Tick, tick);
        QCOMPARE(grid->footerText(Tick), QString("Total:0"));
        // Row 5 is id 6, a Bloqueada label, so it is on screen under the filter and counts in its
        // total.
        clickCell(5, Tick);
        QCOMPARE(grid->footerText(Tick), QString("Total:1"));

        grid->clearFilters();
        QCOMPARE(grid->footerText(Peso), QString("55.013,750"));
    }

    // A sum of decimals is the decimal sum (97.900), whichever way the doubles
    // of its terms round; the group rows' sums too.
    void decimalSumsAreExact() {
        query->close();
        query->setSql({"SELECT 0 AS selecionado, g AS id_lote_entrada, 'Bloqueada' AS status,",
                       "       CAST((ARRAY[9.805, 38.303, 5.135, 44.657])[g] AS numeric(12,3))",
                       "         AS peso, 1 AS quantidade_etiqueta,",
                       "       DATE '2026-01-01' AS data_producao, 'Sul' AS regiao",
                       "  FROM generate_series(1, 4) g ORDER BY g"});
        query->open();
        // Adds the weights as doubles to prove that the chosen values do drift. Without that, the
        // checks below would pass for a plain sum as well.
        double plain = 0;
        for (int r = 0; r < query->recordCount(); ++r)
            plain += query->number(r, field("PESO"));
        QVERIFY(plain != 97.9); // the doubles alone drift
        QCOMPARE(grid->footerText(Peso), QString("97,900"));
        // Compared with == because QCOMPARE on doubles allows a small difference and would hide
        // the very error looked for. On failure, 17 digits are enough to tell neighbouring doubles
        // apart.
        QVERIFY2(*grid->footerValue(Peso) == 97.9,
                 qPrintable(QString::number(*grid->footerValue(Peso), 'g', 17)));
        // The four rows share the region Sul, so the single group must reach the same exact total
        // as the footer.
        grid->groupBy(Regiao);
        QVERIFY(*grid->model()->groupSummaryValue(grid->model()->index(0, 0), Peso) == 97.9);
    }

    void groupRowsCarryTheirOwnSummaries() {
        grid->groupBy(Regiao);
        const QAbstractItemModel* m = grid->model();
        QCOMPARE(m->rowCount(), 2);
        // Groups come in the order of their values, so Norte is group 0 and Sul group 1.
        const QModelIndex norte = m->index(0, 0);
        const QModelIndex sul = m->index(1, 0);
        QCOMPARE(norte.data(ui::GridModel::GroupCaptionRole).toString(), QString("Região : Norte"));
        // Norte: ids 2, 4, 6, 8, 10 -> 30 * 1000.25; one null quantity.
        QCOMPARE(grid->model()->groupSummaryText(norte, Peso), QString("30.007,500"));
        QCOMPARE(grid->model()->groupSummaryText(norte, Quantidade), QString("4"));
        // Sul holds ids 1, 3, 5, 7 and 9: 25 * 1000.25 = 25006.25.
        QCOMPARE(grid->model()->groupSummaryText(sul, Peso), QString("25.006,250"));
        QCOMPARE(m->index(0, Peso).data().toString(), QString("30.007,500"));
        // The footer still covers every row.
        QCOMPARE(grid->footerText(Peso), QString("55.013,750"));
    }

    void filtersSetClearAndTellTheVisibleRowsInDisplayOrder() {
        QSignalSpy changed(grid.get(), &DataGrid::filterChanged);
        QVERIFY(!grid->isFiltered());
        QVERIFY(grid->filterBar()->isHidden());

        grid->sortBy(Peso, Qt::DescendingOrder);
        grid->setColumnFilter(Status, ColumnFilter::values({"Bloqueada", "Produzida"}));
        QVERIFY(grid->isFiltered());
        // The sort before it must not count as a filter change, and setting one filter is reported
        // once.
        QCOMPARE(changed.count(), 1);
        // ids 10, 9, 7, 6, 4, 3, 1 in display order; source rows count from 0.
        QCOMPARE(grid->visibleRows(), range({9, 8, 6, 5, 3, 2, 0}));
        QVERIFY(!grid->filterBar()->isHidden());
        QCOMPARE(grid->filterDescription(), QString("Status = 'Bloqueada' ou 'Produzida'"));

        // The text matches without regard to case, so nor finds Norte. Filters on different
        // columns must both hold, while values within one column are alternatives: of the seven
        // rows, the even ids 10, 6 and 4 remain.
        grid->setColumnFilter(Regiao, ColumnFilter::contains("nor"));
        QCOMPARE(grid->visibleRows(), range({9, 5, 3}));
        QCOMPARE(grid->filterDescription(),
                 QString("Status = 'Bloqueada' ou 'Produzida' e Região contém 'nor'"));

        // Removing one filter leaves the other in force, so the five Norte rows come back, still
        // in descending order.
        grid->clearColumnFilter(Status);
        QCOMPARE(grid->visibleRows(), range({9, 7, 5, 3, 1}));
        // Blanks means a null quantity: id 4, which also passes the Norte filter.
        grid->setColumnFilter(Quantidade, ColumnFilter::blanks());
        QCOMPARE(grid->visibleRows(), range({3}));

        grid->clearFilters();
        QVERIFY(!grid->isFiltered());
        QCOMPARE(grid->visibleRows().size(), size_t(10));
        QVERIFY(grid->filterBar()->isHidden());
    }

    void filterRowFiltersAsTheUserTypes() {
        grid->setFilterRowVisible(true);
        QLineEdit* status = grid->filterRow()->editor(Status);
        QVERIFY(status->isVisible());
        QCOMPARE(status->objectName(), QString("cxGridLoteEntradaFilterRow_%1").arg(Status));
        // The filter row sits under the titles, inside the view.
        QVERIFY(status->mapTo(grid.get(), QPoint()).y() > 0);
        QVERIFY(!grid->filterRow()->editor(Tick)->isVisible()); // tick: no filtering

        // Typing alone applies the filter, with no Enter needed, and the kind checked below shows
        // that it is a contains filter.
        QTest::keyClicks(status, "bloq");
        QCOMPARE(grid->visibleRows(), range({2, 5, 8}));
        QCOMPARE(grid->columnFilter(Status)->kind, ColumnFilter::Kind::Contains);
        // Selecting the text and deleting it must remove the filter altogether, not leave one that
        // looks for an empty text.
        QTest::keyClick(status, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(status, Qt::Key_Backspace);
        QVERIFY(!grid->isFiltered());

        // A filter set elsewhere shows in the row.
        grid->setColumnFilter(Regiao, ColumnFilter::contains("Sul"));
        QCOMPARE(grid->filterRow()->editor(Regiao)->text(), QString("Sul"));
    }

    void filterPopupListsTheValuesOfTheOtherFiltersRows() {
        grid->setColumnFilter(Regiao, ColumnFilter::values({"Norte"}));
        grid->showFilterPopup(Status);
        auto* list = grid->findChild<QListWidget*>("cxGridLoteEntradaFilterPopupList");
        QVERIFY(list);
        QStringList items;
        for (int i = 0; i < list->count(); ++i)
            items << list->item(i)->text();
        // The entry for the whole list comes first, then the values in sorted order. The Norte
        // rows, ids 2, 4, 6, 8 and 10, contain all three statuses.
        QCOMPARE(items, (QStringList{"(Todos)", "Bloqueada", "Devolvida", "Produzida"}));
        list->item(0)->setCheckState(Qt::Unchecked); // "(Todos)" clears them all
        QCOMPARE(list->item(2)->checkState(), Qt::Unchecked);
        // With the boxes cleared, ticking item 2 leaves Devolvida as the sole choice; the filter
        // is applied by the OK button.
        list->item(2)->setCheckState(Qt::Checked);
        QTest::mouseClick(grid->findChild<QPushButton*>("cxGridLoteEntradaFilterPopupOk"),
                          Qt::LeftButton);
        QCOMPARE(grid->columnFilter(Status)->texts, QStringList{"Devolvida"});
        QCOMPARE(grid->visibleRows(), range({1, 7})); // ids 2 and 8

        // Ticking every value again drops the column's filter.
        grid->showFilterPopup(Status);
        list = grid->findChild<QListWidget*>("cxGridLoteEntradaFilterPopupList");
        QVERIFY(list);
        list->item(0)->setCheckState(Qt::Checked);
        QTest::mouseClick(grid->findChild<QPushButton*>("cxGridLoteEntradaFilterPopupOk"),
                          Qt::LeftButton);
        // A filter that lets through each value would still mark the grid as filtered, so it is
        // removed instead; the region filter must stay.
        QVERIFY(!grid->columnFilter(Status));
        QVERIFY(grid->columnFilter(Regiao));
    }

    void headerMenuOffersOnlyWhatAColumnAllows() {
        // Collects the action names a test can look for. Separators are skipped, as they offer
        // nothing to choose.
        auto names = [](QMenu* menu) {
            QStringList out;
            for (QAction* a : menu->actions())
                if (!a->isSeparator())
                    out << a->objectName();
            return out;
        };
        // The tick column can neither be filtered nor hidden through its menu, while Peso below
        // gets both entries.
        const QStringList tick = names(grid->headerMenu(Tick));
        QVERIFY(!tick.contains("Filter"));
        QVERIFY(!tick.contains("HideColumn"));
        const QStringList peso = names(grid->headerMenu(Peso));
        QVERIFY(peso.contains("Filter"));
        QVERIFY(peso.contains("HideColumn"));
        QVERIFY(peso.contains("SortAscending"));
        QVERIFY(peso.contains("GroupByThisColumn"));
        grid->setSortingEnabled(false);
        QVERIFY(!names(grid->headerMenu(Peso)).contains("SortAscending"));

        QMenu* menu = grid->headerMenu(Regiao);
        QCOMPARE(menu->objectName(), QString("cxGridLoteEntradaHeaderMenu"));
        menu->findChild<QAction*>("GroupByThisColumn")->trigger();
        QCOMPARE(grid->groupColumns(), range({Regiao}));
        // The menu depends on the grouping at the moment of the call, so it is requested again
        // after the trigger.
        QVERIFY(names(grid->headerMenu(Regiao)).contains("RemoveFromGrouping"));
        QVERIFY(names(grid->headerMenu(Regiao)).contains("ExpandAll"));
    }

    void groupingWithExpandAllAndCollapse() {
        grid->setGroupColumns({Regiao, Status});
        QVERIFY(grid->visibleRows().empty()); // groups start collapsed
        // filteredRows() looks at the filter alone, whereas visibleRows() also leaves out rows
        // inside collapsed groups.
        QCOMPARE(grid->filteredRows().size(), size_t(10));

        grid->expandAll();
        // Norte: Bloqueada (6), Devolvida (2, 8), Produzida (4, 10); then Sul.
        QCOMPARE(grid->visibleRows(), range({5, 1, 7, 3, 9, 2, 8, 4, 0, 6}));
        QVERIFY(grid->view()->isExpanded(grid->model()->index(1, 0)));

        grid->collapseAll();
        QVERIFY(grid->visibleRows().empty());

        // A click on a group's arrow opens that group only.
        const QModelIndex sul = grid->model()->index(1, 0);
        QTest::mouseClick(grid->view()->viewport(), Qt::LeftButton, {},
                          grid->view()->groupArrowRect(sul).center());
        QVERIFY(grid->view()->isExpanded(sul));
        // Opening Sul shows its status groups, which are still collapsed; rows appear once a
        // status group is open as well. Its first one holds ids 3 and 9, source rows 2 and 8.
        const QModelIndex sulBloqueada = grid->model()->index(0, 0, sul);
        QCOMPARE(sulBloqueada.data(ui::GridModel::GroupCaptionRole).toString(),
                 QString("Status : Bloqueada"));
        grid->view()->expand(sulBloqueada);
        QCOMPARE(grid->visibleRows(), range({2, 8}));

        // The expansion survives a reopen of the query.
        query->close();
        query->open();
        QCOMPARE(grid->visibleRows(), range({2, 8}));
        QVERIFY(grid->view()->isExpanded(grid->model()->index(1, 0)));

        grid->clearGrouping();
        QCOMPARE(grid->visibleRows().size(), size_t(10));
    }

    void movingTheQueryIntoACollapsedGroupFocusesTheGroup() {
        grid->groupBy(Regiao);
        query->moveTo(4); // id 5, Sul
        // The row of id 5 is hidden in the closed Sul group, so the focus goes to that group's
        // row. Focusing it must not move the query, which stays on row 4.
        QVERIFY(grid->model()->isGroup(grid->view()->currentIndex()));
        QCOMPARE(grid->view()->currentIndex().row(), 1);
        QCOMPARE(query->currentRow(), 4);
        grid->expandAll();
        query->moveTo(2);
        QCOMPARE(grid->currentRow(), 2);
    }

    void titleClickSortsOnlyWhereAllowed() {
        QSignalSpy titles(grid.get(), &DataGrid::titleClicked);
        clickTitle(Peso);
        QCOMPARE(grid->sortColumn(), int(Peso));
        // The first click on a title sorts ascending, the second turns the order round.
        QCOMPARE(grid->filteredRows().front(), 0);
        clickTitle(Peso);
        QCOMPARE(grid->sortOrder(), Qt::DescendingOrder);
        QCOMPARE(grid->filteredRows().front(), 9);
        QCOMPARE(grid->view()->header()->sortIndicatorSection(), int(Peso));

        clickTitle(Status); // texts in the locale's order
        // Moving to another column starts ascending again. Rows with the same status keep the
        // query's order: ids 3, 6, 9, then 2, 5, 8, then 1, 4, 7, 10.
        QCOMPARE(grid->visibleRows(), range({2, 5, 8, 1, 4, 7, 0, 3, 6, 9}));
        // Ctrl and click takes the sort away, which brings back the query's order and the column
        // number -1.
        clickTitle(Status, Qt::ControlModifier);
        QCOMPARE(grid->sortColumn(), -1);
        QCOMPARE(grid->filteredRows().front(), 0);

        GridColumn data = grid->column(Data);
        // Blocks sorting for this one column; setSortingEnabled() further down does it for the
        // whole grid and also hides the indicator.
        data.sortable = false;
        grid->setColumn(Data, data);
        clickTitle(Data);
        QCOMPARE(grid->sortColumn(), -1);

        grid->setSortingEnabled(false);
        clickTitle(Peso);
        QCOMPARE(grid->sortColumn(), -1);
        QVERIFY(!grid->view()->header()->isSortIndicatorShown());
        // A screen that sorts by itself still hears of every title click.
        QCOMPARE(titles.count(), 6);
        QCOMPARE(titles.last().first().toInt(), int(Peso));
    }

    void hiddenAndChooserExcludedColumns() {
        QVERIFY(!grid->isColumnVisible(Id));
        QCOMPARE(grid->visibleColumns(), range({Tick, Status, Peso, Quantidade, Data, Regiao}));
        grid->showColumnChooser();
        auto* list = grid->findChild<QListWidget*>("cxGridLoteEntradaColumnChooserList");
        QVERIFY(list);
        QStringList offered;
        for (int i = 0; i < list->count(); ++i)
            offered << list->item(i)->text();
        // The tick and the hidden id are absent, so positions in this list are not column numbers:
        // Peso is item 1 here but column 3 in the grid.
        QCOMPARE(offered, (QStringList{"Status", "Peso", "Quantidade", "Data Produção", "Região"}));
        list->item(1)->setCheckState(Qt::Unchecked);
        QVERIFY(!grid->isColumnVisible(Peso));
        // A hidden column has no footer text either, though its summary is still defined.
        QVERIFY(grid->footer()->text(Peso).isEmpty());
        list->item(1)->setCheckState(Qt::Checked);
        QVERIFY(grid->isColumnVisible(Peso));
        // Hiding must not cost the column its width.
        QCOMPARE(grid->columnWidth(Peso), 90);
    }

    void exportEnumeratesEveryRowWithGroupsExpanded() {
        grid->groupBy(Regiao);
        grid->sortBy(Peso, Qt::DescendingOrder);
        QVERIFY(grid->visibleRows().empty()); // collapsed on screen
        // moveSection() works on positions on screen, hence visualIndex(). Data lands right after
        // the tick column, and the export has to follow this order instead of the definition
        // order.
        grid->view()->header()->moveSection(grid->view()->header()->visualIndex(Data), 1);
        grid->setColumnVisible(Tick, false); // as the screens do around an export
        // The export keeps its own column list: showing the tick column again right after does not
        // add it to the captions checked below.
        const ui::GridExport e = grid->exportView();
        grid->setColumnVisible(Tick, true);

        QStringList captions;
        for (const auto& c : e.columns())
            captions << c.caption;
        QCOMPARE(captions,
                 (QStringList{"Data Produção", "Status", "Peso", "Quantidade", "Região"}));
        // From here on columns are numbered as exported: 0 is the date, 2 the weight and 3 the
        // quantity.
        QCOMPARE(e.columns()[2].displayFormat, QString(",0.000"));
        QCOMPARE(e.columns()[2].kind, db::Variant::Kind::Double);
        QCOMPARE(e.columns()[2].footerText, QString("55.013,750"));
        QCOMPARE(e.rowCount(), 10);
        // Ten rows and two group lines, although the groups are collapsed on screen.
        QCOMPARE(int(e.lines().size()), 12);
        QCOMPARE(e.lines()[0].kind, ui::GridExport::Line::Kind::Group);
        QCOMPARE(e.lines()[0].caption, QString("Região : Norte"));
        QCOMPARE(e.groupSummaryText(0, 2), QString("30.007,500"));
        QList<int> rows;
        for (const auto& line : e.lines())
            if (line.kind == ui::GridExport::Line::Kind::Row)
                rows << line.sourceRow;
        // Norte by descending weight, then Sul: ids 10, 8, 6, 4, 2 and 9, 7, 5, 3, 1, each less
        // one.
        QCOMPARE(rows, (QList<int>{9, 7, 5, 3, 1, 8, 6, 4, 2, 0}));
        // value() takes a source row and hands out the typed value, so a receiver gets the number
        // 10002.5 and text() the formatted version.
        const db::Variant peso = e.value(9, 2);
        QCOMPARE(peso.kind(), db::Variant::Kind::Double);
        QCOMPARE(peso.toDouble(), 10002.5);
        QCOMPARE(e.value(9, 0).kind(), db::Variant::Kind::DateTime);
        QCOMPARE(e.text(9, 2), QString("10.002,500"));
        // The missing quantity of id 4 stays null in the export and does not turn into 0.
        QVERIFY(e.value(3, 3).isNull());
    }

    void reopeningKeepsTheUsersViewAndTakesTheNewRows() {
        grid->setColumnFilter(Regiao, ColumnFilter::values({"Sul"}));
        grid->sortBy(Peso, Qt::DescendingOrder);
        clickCell(2, Tick);
        query->close();
        QCOMPARE(grid->model()->rowCount(), 0);
        // A sum over no rows shows as zero in the column's format, not as blank.
        QCOMPARE(grid->footerText(Peso), QString("0,000"));
        query->open();
        QVERIFY(grid->isFiltered());
        QCOMPARE(grid->visibleRows(), range({8, 6, 4, 2, 0}));
        // Filter and sort belong to the grid and stay. The tick lived in the query's rows, and the
        // reopened query delivers 0 for it again.
        QCOMPARE(query->number(2, field("SELECIONADO")), 0.0);
    }

    void doubleClickAndContextMenuHooks() {
        QSignalSpy doubleClicked(grid.get(), &DataGrid::rowDoubleClicked);
        clickCell(6, Status); // a double click starts with a click
        QTest::mouseDClick(grid->view()->viewport(), Qt::LeftButton, {}, cellCenter(6, Status));
        QCOMPARE(doubleClicked.count(), 1);
        QCOMPARE(doubleClicked.first().first().toInt(), 6);

        QMenu menu;
        menu.addAction("Ativar Filtros Dinâmicos");
        grid->setContextMenu(&menu);
        QSignalSpy requested(grid.get(), &DataGrid::contextMenuRequested);
        const QPoint at = cellCenter(3, Peso);
        // Sent straight to the viewport, with the position both local and on screen: the first
        // finds the cell, the second places the menu.
        QContextMenuEvent event(QContextMenuEvent::Mouse, at,
                                grid->view()->viewport()->mapToGlobal(at));
        QApplication::sendEvent(grid->view()->viewport(), &event);
        QCOMPARE(requested.count(), 1);
        // The second argument of the signal is the row, counted as in the query.
        QCOMPARE(requested.first().at(1).toInt(), 3);
        // The menu is open while the test goes on, so showing it must not block until the user has
        // chosen.
        QVERIFY(menu.isVisible());
        menu.close();
    }

    void columnsBoundByPositionAndRowColours() {
        // As the multi-select dialog binds its fixed columns after opening.
        grid->setColumnField(Status, query->fieldName(6));
        grid->setColumnCaption(Status, "regiao");
        QCOMPARE(grid->model()->indexOfSourceRow(0, Status).data().toString(), QString("Sul"));
        // The callback gets the source row and changes a colour only where it wants one. For row
        // 0, a Sul label, it sets nothing and the model must give no colour, so the view keeps its
        // normal one.
        grid->setRowStyle([&](int row, QColor& text, QColor&) {
            if (query->text(row, field("REGIAO")) == "Norte")
                text = Qt::red;
        });
        QCOMPARE(grid->model()->indexOfSourceRow(1, Peso).data(Qt::ForegroundRole).value<QColor>(),
                 QColor(Qt::red));
        QVERIFY(!grid->model()->indexOfSourceRow(0, Peso).data(Qt::ForegroundRole).isValid());
    }

    void memoColumnShowsItsWholeTextInABox() {
        GridColumn status = grid->column(Status);
        status.memoPopup = QSize(300, 190);
        grid->setColumn(Status, status);
        clickCell(2, Status);
        // F4 opens the box for the focused cell, so the click before it is needed.
        QTest::keyClick(grid->view(), Qt::Key_F4);
        auto* text = grid->findChild<QPlainTextEdit*>("cxGridLoteEntradaMemoPopupText");
        QVERIFY(text);
        QCOMPARE(text->toPlainText(), QString("Bloqueada"));
        QVERIFY(text->isReadOnly());
        QCOMPARE(text->parentWidget()->size(), QSize(300, 190));
        text->parentWidget()->close();
        // A widget released with deleteLater() goes when its deferred event is handled. Forcing
        // that here makes sure the next search cannot find the old box.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!grid->findChild<QPlainTextEdit*>("cxGridLoteEntradaMemoPopupText"));

        // The button at the right of the current row's cell opens it too.
        const QRect cell = grid->view()->visualRect(grid->model()->indexOfSourceRow(2, Status));
        // Four pixels in from the right edge falls on the button. Row 2 is still the current one,
        // as the button requires.
        QTest::mouseClick(grid->view()->viewport(), Qt::LeftButton, {},
                          QPoint(cell.right() - 4, cell.center().y()));
        QVERIFY(grid->findChild<QPlainTextEdit*>("cxGridLoteEntradaMemoPopupText"));
    }

    void autoColumnsFollowTheQuerysFields() {
        // A second grid on the same query; being local, it goes before cleanup() releases that
        // query.
        DataGrid own;
        own.setAutoColumns(true);
        own.setQuery(query.get());
        QCOMPARE(own.columnCount(), 7);
        // Without column definitions the caption is the field's own name as the query gives it.
        QCOMPARE(own.column(2).caption, QString("status"));
        query->setSql({"SELECT 7 AS \"Código\", 'x' AS \"Descrição\" FROM dual"});
        query->open();
        QCOMPARE(own.columnCount(), 2);
        QCOMPARE(own.column(1).caption, QString("Descrição"));
        QCOMPARE(own.model()->index(0, 1).data().toString(), QString("x"));
        // The labels grid lost its fields and shows the row without them.
        QCOMPARE(grid->model()->fieldIndex(Peso), -1);
        QCOMPARE(grid->model()->rowCount(), 1);
    }

    void fitToWidthKeepsProportions() {
        grid->setFitColumnsToWidth(true);
        int total = 0;
        for (int c : grid->visibleColumns())
            total += grid->columnWidth(c);
        // The widths must add up exactly: one pixel too many would bring up a scroll bar, one too
        // few would leave a gap.
        QCOMPARE(total, grid->view()->viewport()->width());
        QVERIFY(grid->columnWidth(Status) > grid->columnWidth(Quantidade));
        grid->setFitColumnsToWidth(false);
        // The fitted widths are temporary; switching the mode off must bring back the defined
        // width.
        QCOMPARE(grid->columnWidth(Status), 100);
    }
};

// The test class is declared in this source file, so its moc output has to be included below the
// class for the signals and slots to link.
QTEST_MAIN(TestDataGrid)
#include "tst_datagrid.moc"
