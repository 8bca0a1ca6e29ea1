#pragma once

#include <QSize>
#include <QString>
#include <QStringList>
#include <Qt>

#include <optional>

namespace ui {

// A summary of one column over a set of rows (the footer: every row the
// filter lets through; a group row: the rows of that group).
struct GridSummary {
    enum class Kind { None, Count, Sum, Min, Max, Average };
    Kind kind = Kind::None;
    QString format; // display format of the result (DisplayFormat), e.g. ",0.000" or "Total:,0"
};

// One column of a DataGrid, bound to a result field by name.
struct GridColumn {
    QString name;    // the column's own name, as the screen knows it (optional)
    QString field;   // the result field, letter case ignored; may change after opening
    QString caption; // the title
    int width = 80;
    Qt::Alignment alignment = {}; // of the cells; none: numbers right, ticks centred, rest left
    Qt::Alignment captionAlignment = Qt::AlignCenter;
    QString displayFormat; // DisplayFormat pattern, e.g. ",0.000"
    bool visible = true;
    bool readOnly = true;
    bool tick = false;      // a check box over a field holding 1 (ticked) or 0
    bool inChooser = true;  // offered in the user's column chooser
    bool filterable = true; // the user may filter by it
    bool sortable = true;   // a title click sorts by it (when the grid sorts at all)
    bool groupable = true;  // the user may group by it
    GridSummary summary;    // shown in the footer and in group rows
    // When set, the current cell offers its whole text in a read-only box of this
    // size (its button, F4 or Alt+Down).
    QSize memoPopup;
    // When set, the column is at least as wide as this value needs, shown in
    // its display format and in its summary's, in the grid's font and locale:
    // a realistic largest value, so that none is cut. With width 0 the column
    // is as wide as its title and this value need.
    std::optional<double> widestValue;

    GridColumn() = default;
    GridColumn(const QString& field, const QString& caption = {}, int width = 80)
        : field(field)
        , caption(caption)
        , width(width) {}

    // Chainable settings, so a screen can list its columns in one expression.
    GridColumn& named(const QString& n) { return name = n, *this; }
    GridColumn& withFormat(const QString& f) { return displayFormat = f, *this; }
    GridColumn& aligned(Qt::Alignment a) { return alignment = a, *this; }
    GridColumn& hidden() { return visible = false, *this; }
    GridColumn& editable() { return readOnly = false, *this; }
    // A tick box posted at once; not editable as text.
    GridColumn& tickBox() { return tick = true, readOnly = false, *this; }
    // Neither offered in the column chooser nor filterable.
    GridColumn& notCustomizable() { return inChooser = false, filterable = false, *this; }
    GridColumn& withSummary(GridSummary::Kind kind, const QString& format = {}) {
        summary = {kind, format};
        return *this;
    }
    GridColumn& withMemoPopup(const QSize& size) { return memoPopup = size, *this; }
    GridColumn& wideEnoughFor(double value) { return widestValue = value, *this; }
    GridColumn& withCount(const QString& format = {}) {
        return withSummary(GridSummary::Kind::Count, format);
    }
    GridColumn& withSum(const QString& format = {}) {
        return withSummary(GridSummary::Kind::Sum, format);
    }
};

// A user filter of one column. Texts are compared with the cells' display
// texts (what the user sees), letters' case ignored for the text operators.
struct ColumnFilter {
    enum class Kind {
        Values,     // the display text is one of `texts` (an empty text matches blank cells)
        Contains,   // contains texts[0]
        BeginsWith, // begins with texts[0]
        Equals,     // equals texts[0]
        Blanks,     // null or empty
        NonBlanks,
    };
    Kind kind = Kind::Values;
    QStringList texts;

    static ColumnFilter values(const QStringList& t) { return {Kind::Values, t}; }
    static ColumnFilter contains(const QString& t) { return {Kind::Contains, {t}}; }
    static ColumnFilter beginsWith(const QString& t) { return {Kind::BeginsWith, {t}}; }
    static ColumnFilter equals(const QString& t) { return {Kind::Equals, {t}}; }
    static ColumnFilter blanks() { return {Kind::Blanks, {}}; }
    static ColumnFilter nonBlanks() { return {Kind::NonBlanks, {}}; }
};

} // namespace ui
