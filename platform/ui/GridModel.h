#pragma once

#include "platform/db/Query.h"
#include "platform/db/Variant.h"
#include "platform/ui/DisplayFormat.h"
#include "platform/ui/GridColumn.h"

#include <QAbstractItemModel>
#include <QColor>
#include <QPointer>
#include <QSet>

#include <functional>
#include <map>
#include <optional>
#include <vector>

namespace ui {

struct PreparedFilter;

// The rows of a db::Query as a DataGrid shows them: read straight from the
// query's cache, filtered, sorted and grouped through vectors of row numbers
// (never copies of the data). Rows are "source rows", the query's own row
// numbers counted from 0.
//
// Without grouping the rows are the children of the root. With grouping the
// root holds the groups of the first group column, each group the groups of
// the next, and the last level holds the rows. Edits of the cached rows
// (Query::setCell) are shown at once but do not re-filter, re-sort or
// re-group: that happens when the query is re-opened or the user changes the
// filter, sorting or grouping.
class GridModel : public QAbstractItemModel {
    Q_OBJECT
public:
    enum Role {
        SourceRowRole = Qt::UserRole + 1, // int; -1 on group rows
        IsGroupRole,                      // bool
        GroupLevelRole,                   // int; group rows only
        GroupCaptionRole,                 // QString: "Title : value"; group rows only
        MemoPopupRole,                    // QSize of the column's memo box; invalid without
    };
    // Colours for a row's cells; leave a colour invalid to keep the default.
    using RowStyle = std::function<void(int sourceRow, QColor& text, QColor& background)>;

    explicit GridModel(QObject* parent = nullptr);
    ~GridModel() override;

    void setQuery(db::Query* query);
    db::Query* query() const { return query_; }

    // Columns. Changing fields, formats or ticks re-derives the rows.
    void setColumns(std::vector<GridColumn> columns);
    const std::vector<GridColumn>& columns() const { return columns_; }
    const GridColumn& column(int c) const { return columns_[size_t(c)]; }
    void setColumn(int c, const GridColumn& column);
    int fieldIndex(int c) const; // the bound field of the query, -1 when absent
    // Keeps the user's width and visibility in the descriptor; nothing re-derived.
    void setColumnLayout(int c, int width, bool visible);
    // The cells' alignment: the column's own, else numbers right, ticks centred, rest left.
    Qt::Alignment alignment(int c) const;
    void setRowStyle(RowStyle style) { rowStyle_ = std::move(style); }

    // User filters, one per column, all of which a row must pass.
    void setFilter(int c, const std::optional<ColumnFilter>& filter);
    void clearFilters();
    const std::map<int, ColumnFilter>& filters() const { return filters_; }
    bool isFiltered() const { return !filters_.empty(); }
    // The distinct display texts of a column over the rows that pass the other
    // columns' filters, in the column's sort order ("" stands for blank cells).
    QStringList distinctTexts(int c) const;

    // Sorting by one column (-1: the query's order).
    void setSort(int c, Qt::SortOrder order = Qt::AscendingOrder);
    int sortColumn() const { return sortColumn_; }
    Qt::SortOrder sortOrder() const { return sortOrder_; }

    // Grouping, outermost column first.
    void setGroupColumns(const std::vector<int>& columns);
    const std::vector<int>& groupColumns() const { return groupColumns_; }
    int groupCount() const { return int(groups_.size()); }

    // Rows.
    bool isGroup(const QModelIndex& index) const;
    int sourceRow(const QModelIndex& index) const; // -1 for groups and invalid
    // The index of a row the filter lets through; invalid otherwise.
    QModelIndex indexOfSourceRow(int row, int column = 0) const;
    // Every row the filter lets through, in display order, collapsed groups included.
    const std::vector<int>& rows() const { return rows_; }
    // The rows that are shown: those under expanded groups, in display order.
    std::vector<int> visibleRows() const;

    // Expansion of groups (kept by group values across re-derivations).
    bool isExpanded(const QModelIndex& group) const;
    void setExpanded(const QModelIndex& group, bool expanded);
    void setAllExpanded(bool expanded);
    std::vector<QModelIndex> expandedGroups() const;
    // The outermost collapsed group holding a row, or the row's own index.
    QModelIndex shownIndexOfSourceRow(int row) const;

    // Cells.
    db::Variant value(int sourceRow, int c) const;
    QString displayText(int sourceRow, int c) const;
    QString groupCaption(const QModelIndex& group) const;

    // Summaries over rows() (footer) and over a group's rows.
    std::optional<double> summaryValue(int c) const;
    QString summaryText(int c) const;
    std::optional<double> groupSummaryValue(const QModelIndex& group, int c) const;
    QString groupSummaryText(const QModelIndex& group, int c) const;

    // QAbstractItemModel
    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    bool hasChildren(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

signals:
    // A tick or another cell was changed through the grid and posted to the query.
    void editValueChanged(int column, int sourceRow);
    // A cached row changed (posted through the query): its cells, its groups'
    // summaries and the footer are to be read again. Told without dataChanged()
    // on purpose: a walk that ticks every row would cost the view a geometry
    // computation per row, where one repaint of the rows does.
    void cellsChanged(int sourceRow);
    // Filters, sorting or grouping changed.
    void filterChanged();
    void sortChanged();
    void groupingChanged();

private:
    struct Group {
        int level = 0;
        int parent = -1;
        int indexInParent = 0;
        int first = 0, last = 0; // positions in rows_, half open
        std::vector<int> children;
        bool expanded = false;
        QString path; // the group values from the outermost, to keep expansion
    };
    struct Summary {
        double sum = 0;
        double min = 0, max = 0;
        int count = 0;
    };

    void rebuild();
    void onQueryReset();
    void onRowChanged(int row);
    void resolveFields();
    bool passes(const std::vector<PreparedFilter>& filters, int row) const;
    void sortRows(const std::vector<std::vector<double>>& groupKeys);
    void buildGroups(const std::vector<std::vector<double>>& groupKeys, int level, int first,
                     int last, int parent);
    std::vector<double> sortKeys(int c) const;
    const std::vector<int>& textRanks(int field) const;
    void invalidateDerived();
    Summary summarize(int c, int first, int last) const;
    std::optional<double> summaryResult(int c, const Summary& s) const;
    const std::vector<Summary>& groupSummaries(int g) const;
    int groupOf(const QModelIndex& index) const; // -1 when not a group
    QModelIndex groupIndex(int g) const;
    int depth() const { return int(groupColumns_.size()); }

    QPointer<db::Query> query_;
    std::vector<GridColumn> columns_;
    std::vector<DisplayFormat> formats_;
    std::vector<DisplayFormat> summaryFormats_;
    std::vector<int> fields_;
    RowStyle rowStyle_;

    std::map<int, ColumnFilter> filters_;
    int sortColumn_ = -1;
    Qt::SortOrder sortOrder_ = Qt::AscendingOrder;
    std::vector<int> groupColumns_;

    std::vector<int> rows_;       // source rows in display order
    std::vector<int> positionOf_; // source row -> position in rows_, -1 when filtered out
    std::vector<int> leafOf_;     // position -> its innermost group (grouped only)
    std::vector<Group> groups_;
    std::vector<int> topGroups_;
    QSet<QString> expandedPaths_;

    mutable std::map<int, std::vector<int>> ranks_; // text field -> rank of each row
    mutable std::optional<std::vector<Summary>> footer_;
    mutable std::vector<std::vector<Summary>> groupSummaries_;
    mutable bool groupSummariesStale_ = true;
};

} // namespace ui
