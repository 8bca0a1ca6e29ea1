#pragma once

#include "platform/ui/GridColumn.h"
#include "platform/ui/GridExport.h"
#include "platform/ui/GridModel.h"
#include "platform/ui/GridView.h"

#include <QMenu>
#include <QPointer>
#include <QWidget>

#include <optional>
#include <vector>

class QDialog;
class QLabel;
class QListWidget;
class QScrollBar;
class QToolButton;

namespace db {
class Query;
}

namespace ui {

class GroupPanel;

// A data grid over a db::Query: titles (sorting, moving, resizing, a menu of
// the grid's own), optional group-by panel, filter row and footer, tick
// columns posted straight to the query's cached rows, and the current row kept
// in step with the query both ways (moving in the grid moves the query, which
// fires its scroll event; moving the query moves the grid).
//
// Its parts carry the grid's objectName plus a suffix, so that tests and other
// programs can find them: "View" (the rows, a GridView), "Footer", "FilterRow",
// "GroupPanel", "FilterBar", "HeaderMenu", "ColumnChooser", "FilterPopup".
// A screen may rename the view after naming the grid.
//
// Rows are the query's row numbers counted from 0 ("source rows").
class DataGrid : public QWidget {
    Q_OBJECT
public:
    explicit DataGrid(QWidget* parent = nullptr);
    ~DataGrid() override;

    // ---- data and columns ----
    void setQuery(db::Query* query);
    db::Query* query() const;
    void setColumns(std::vector<GridColumn> columns); // clears filters, sorting, grouping
    // Builds the columns from the open query's fields (titles = field names), and
    // again whenever the query opens with other fields.
    void setAutoColumns(bool on);
    bool autoColumns() const { return autoColumns_; }
    int columnCount() const;
    const GridColumn& column(int c) const;
    // By the column's name, else by its field (letter case ignored); -1 when absent.
    int columnIndex(const QString& nameOrField) const;
    void setColumn(int c, const GridColumn& column);
    void setColumnField(int c, const QString& field); // bind by position at run time
    void setColumnCaption(int c, const QString& caption);
    void setColumnFormat(int c, const QString& displayFormat);
    void setColumnVisible(int c, bool visible);
    bool isColumnVisible(int c) const;
    void setColumnWidth(int c, int width);
    int columnWidth(int c) const;
    // Visible columns in their on-screen order.
    std::vector<int> visibleColumns() const;
    void fitColumnsToContents(); // every visible column to its widest shown text

    // The user's arrangement of the columns (order, widths, visibility) as
    // text to keep, and back; columns not offered for customisation keep
    // their places. restoreColumnLayout ignores what no longer fits the
    // columns. resetColumnLayout goes back to the columns as set.
    QString columnLayout() const;
    void restoreColumnLayout(const QString& layout);
    void resetColumnLayout();
    void setRowStyle(GridModel::RowStyle style);

    // ---- options ----
    void setSortingEnabled(bool on); // a title click sorts (ctrl+click clears)
    bool isSortingEnabled() const { return sortingEnabled_; }
    void setGroupingEnabled(bool on); // the user may group (menu, drag to the panel)
    bool isGroupingEnabled() const { return groupingEnabled_; }
    void setFilteringEnabled(bool on); // the user may filter (menu, popup, filter row)
    bool isFilteringEnabled() const { return filteringEnabled_; }
    void setGroupPanelVisible(bool on);
    bool isGroupPanelVisible() const;
    void setFooterVisible(bool on);
    bool isFooterVisible() const;
    void setFilterRowVisible(bool on);
    bool isFilterRowVisible() const;
    // Scales the visible columns to fill the width, keeping their proportions.
    void setFitColumnsToWidth(bool on);
    bool fitsColumnsToWidth() const { return fitToWidth_; }
    void setHotTrackTitles(bool on);

    // ---- current row ----
    int currentRow() const; // the source row of the focused row; -1 on a group or none
    void setCurrentRow(int sourceRow);

    // ---- user filters ----
    void setColumnFilter(int c, const ColumnFilter& filter);
    void clearColumnFilter(int c);
    void clearFilters();
    bool isFiltered() const;
    std::optional<ColumnFilter> columnFilter(int c) const;
    QString filterDescription() const; // as the filter bar shows it
    void showFilterPopup(int c);       // the value list of a column

    // ---- rows ----
    // The rows shown (under expanded groups), in display order.
    std::vector<int> visibleRows() const;
    // Every row the filter lets through, in display order, collapsed groups included.
    std::vector<int> filteredRows() const;

    // ---- grouping ----
    void setGroupColumns(const std::vector<int>& columns);
    std::vector<int> groupColumns() const;
    void groupBy(int c); // appends a group level
    void ungroup(int c);
    void clearGrouping();
    void expandAll();
    void collapseAll();

    // ---- sorting ----
    void sortBy(int c, Qt::SortOrder order = Qt::AscendingOrder);
    void clearSorting();
    int sortColumn() const;
    Qt::SortOrder sortOrder() const;

    // ---- summaries ----
    std::optional<double> footerValue(int c) const;
    QString footerText(int c) const;

    // ---- export ----
    GridExport exportView() const;

    // ---- parts and hooks ----
    GridModel* model() const { return model_; }
    GridView* view() const { return view_; }
    GridFooter* footer() const { return footer_; }
    GridFilterRow* filterRow() const { return filterRow_; }
    QWidget* groupPanel() const;
    QWidget* filterBar() const { return filterBar_; }
    // A menu the screen fills; shown by a right click over the rows.
    void setContextMenu(QMenu* menu) { contextMenu_ = menu; }
    QMenu* contextMenu() const { return contextMenu_; }
    QMenu* headerMenu(int c); // the grid's own title menu for a column, filled afresh
    void showColumnChooser();
    QDialog* columnChooser() const { return chooser_; }
    // The whole text of a memo column's cell in a read-only box.
    void showMemoPopup(int sourceRow, int c);

signals:
    // A tick (or another editable cell) changed through the grid; already posted.
    void editValueChanged(int column, int sourceRow);
    void rowDoubleClicked(int sourceRow);
    void contextMenuRequested(const QPoint& globalPos, int sourceRow);
    void currentRowChanged(int sourceRow);
    void filterChanged();
    // Every click on a title, whether the grid sorts by itself or not.
    void titleClicked(int column);
    // The user moved, resized, hid or showed a column, or asked for the defaults.
    void columnLayoutEdited();

protected:
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend class GroupPanel;
    void nameParts();
    void connectModel();
    void onModelReset();
    void onViewCurrentChanged(const QModelIndex& current);
    void onQueryCurrentChanged(int row);
    void onTitleClicked(int logical);
    void onFilterChanged();
    void applyColumnLayout();
    void widenToTexts();
    int valueWidth(const GridColumn& column, double value) const;
    void layoutEditedByUser();
    void fitToWidth();
    void retranslate();
    void updateFilterBar();
    void startTitleDrag(int logical);
    void fillChooser();
    void buildAutoColumns();

    GridModel* model_;
    GridView* view_;
    GridFilterRow* filterRow_;
    GridFooter* footer_;
    GroupPanel* groupPanel_;
    QWidget* filterBar_;
    QLabel* filterText_;
    QToolButton* filterClear_;
    QScrollBar* hbar_;
    QMenu* headerMenu_;
    QPointer<QMenu> contextMenu_;
    QDialog* chooser_ = nullptr;
    QListWidget* chooserList_ = nullptr;
    QString partsBaseName_;
    std::vector<GridColumn> defaultColumns_;

    bool sortingEnabled_ = true;
    bool groupingEnabled_ = true;
    bool filteringEnabled_ = true;
    bool fitToWidth_ = false;
    bool autoColumns_ = false;
    bool syncing_ = false;
    bool scrollPending_ = false;
    bool laying_ = false;
    int pressedTitle_ = -1;
    QPoint pressedAt_;
    Qt::KeyboardModifiers titleModifiers_;
};

} // namespace ui
