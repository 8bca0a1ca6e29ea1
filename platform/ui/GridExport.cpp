/*
 * Flattens a grid model into a list of columns and a single list of lines that a writer can walk
 * from top to bottom. The constructor does the gathering: it copies the column settings, then
 * walks the model's tree depth first, so a group line comes right before its contents. Cell values
 * aren't copied; the accessors ask the model on each call, so the model must outlive the export
 * and stay unchanged meanwhile.
 */
#include "platform/ui/GridExport.h"

#include "platform/db/Query.h"
#include "platform/ui/GridModel.h"

#include <functional>

namespace ui {

GridExport::GridExport(const GridModel& model, std::vector<int> visibleColumns,
                       const std::vector<int>& widths)
    : model_(&model)
    , grouped_(!model.groupColumns().empty()) {
    const db::Query* q = model.query();
    for (size_t k = 0; k < visibleColumns.size(); ++k) {
        const int c = visibleColumns[k];
        const GridColumn& col = model.column(c);
        Column out;
        out.gridColumn = c;
        out.caption = col.caption;
        out.displayFormat = col.displayFormat;
        // Widths run parallel to visibleColumns, not to the grid's own numbering; a missing one
        // falls back to the column's setting.
        out.width = k < widths.size() ? widths[k] : col.width;
        const int f = model.fieldIndex(c);
        if (f >= 0 && q)
            out.kind = q->fieldKind(f);
        out.summary = col.summary;
        out.footerText = model.summaryText(c);
        out.alignment = model.alignment(c);
        columns_.push_back(std::move(out));
    }

    // Every row under every group, whatever the screen has collapsed.
    std::function<void(const QModelIndex&)> walk = [&](const QModelIndex& parent) {
        const int n = model.rowCount(parent);
        for (int r = 0; r < n; ++r) {
            const QModelIndex index = model.index(r, 0, parent);
            if (model.isGroup(index)) {
                lines_.push_back({Line::Kind::Group, index.data(GridModel::GroupLevelRole).toInt(),
                                  -1, model.groupCaption(index)});
                groupIndexes_.push_back(index);
                walk(index);
            } else {
                lines_.push_back({Line::Kind::Row,
                                  int(model.groupColumns().size()),
                                  model.sourceRow(index),
                                  {}});
                // An invalid index keeps this list in step with lines_, so one line number serves
                // both.
                groupIndexes_.emplace_back();
                ++rowCount_;
            }
        }
    };
    lines_.reserve(model.rows().size());
    walk({});
}

// Here column counts within columns_: with visible columns {3, 0}, column 1 reads grid column 0.
db::Variant GridExport::value(int sourceRow, int column) const {
    return model_->value(sourceRow, columns_[size_t(column)].gridColumn);
}

QString GridExport::text(int sourceRow, int column) const {
    return model_->displayText(sourceRow, columns_[size_t(column)].gridColumn);
}

QString GridExport::groupSummaryText(int line, int column) const {
    const QModelIndex& g = groupIndexes_[size_t(line)];
    if (!g.isValid())
        return {};
    return model_->groupSummaryText(g, columns_[size_t(column)].gridColumn);
}

} // namespace ui
