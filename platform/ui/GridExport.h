#pragma once

#include "platform/db/Variant.h"
#include "platform/ui/GridColumn.h"

#include <QModelIndex>
#include <QString>

#include <vector>

namespace ui {

class GridModel;

// What a spreadsheet writer needs from a grid: the visible columns in their
// on-screen order and every row of the view in display order, with every
// group expanded whatever the screen shows. Cells are read from the live
// query, so use it at once, before the query moves on.
class GridExport {
public:
    struct Column {
        int gridColumn = -1;     // the DataGrid's column number
        QString caption;         // the title
        QString displayFormat;   // as the grid shows the column (DisplayFormat)
        int width = 0;           // in pixels, as shown
        Qt::Alignment alignment; // of the cells as shown
        db::Variant::Kind kind = db::Variant::Kind::Text; // of the bound field
        GridSummary summary;                              // the footer's summary, if any
        QString footerText; // the footer as shown ("" without a summary)
    };
    struct Line {
        enum class Kind { Group, Row };
        Kind kind = Kind::Row;
        int level = 0;      // groups: 0 for the outermost; rows: the number of group levels
        int sourceRow = -1; // rows: the query's row
        QString caption;    // groups: "Title : value"
    };

    GridExport() = default;
    GridExport(const GridModel& model, std::vector<int> visibleColumns,
               const std::vector<int>& widths);

    const std::vector<Column>& columns() const { return columns_; }
    const std::vector<Line>& lines() const { return lines_; }
    int rowCount() const { return rowCount_; } // lines of kind Row
    bool isGrouped() const { return grouped_; }

    // A row's cell in the field's native kind (numbers stay numbers, dates dates).
    db::Variant value(int sourceRow, int column) const;
    // The same cell as the grid shows it.
    QString text(int sourceRow, int column) const;
    // A group's summary under a column, as shown ("" without a summary).
    QString groupSummaryText(int line, int column) const;

private:
    const GridModel* model_ = nullptr;
    std::vector<Column> columns_;
    std::vector<Line> lines_;
    std::vector<QModelIndex> groupIndexes_; // per line; valid on group lines
    int rowCount_ = 0;
    bool grouped_ = false;
};

} // namespace ui
