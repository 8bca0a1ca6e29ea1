/*
 * Builds a grid widget from a model, a tree view and the parts around them: filter row, footer,
 * group panel, filter bar, header menu. Sorting, filtering and grouping are handed to the model,
 * whose signals come back here to refresh the parts that show the result. The current row travels
 * both ways between view and query, and syncing_ stops the echo. Widths live twice, as stored
 * widths in the model and as section sizes in the header; laying_ marks layout work done by the
 * code, so that its size changes are neither stored nor reported as edits. setColumns rebuilds the
 * parts that depend on the columns, in a fixed order.
 */
#include "platform/ui/DataGrid.h"

#include "platform/db/Query.h"
#include "platform/ui/DisplayFormat.h"
#include "platform/ui/Translator.h"

#include <QApplication>
#include <QDialog>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <numeric>

namespace ui {

namespace {

// Marks a drag as a column title. startTitleDrag puts the logical column number under this type as
// decimal text, so column 3 travels as "3", and GroupPanel reads it back from there.
const char* const columnMime = "application/x-cq-grid-column";
// Stored under Qt::UserRole + 1 in the filter popup's first item. Value items leave that role
// unset, which reads as 0, so they can't be taken for the "all" item.
const int allItemMarker = -1;

// The action's object name is the text's id and not its caption, so an action can be found by the
// same name whatever language the menu is shown in.
QAction* addTextAction(QMenu* menu, const texts::Text& text) {
    QAction* a = menu->addAction(gridText(text));
    a->setObjectName(QString::fromLatin1(text.id));
    return a;
}

} // namespace

// The bar above the titles: the columns the rows are grouped by, or a hint
// to drag a title there.
class GroupPanel : public QFrame {
public:
    // The closing refresh() asks the grid for its group columns, so the grid's model must exist
    // before a panel is made. That is why DataGrid starts with a null groupPanel_ and creates the
    // panel in its constructor body.
    explicit GroupPanel(DataGrid* grid)
        : QFrame(grid)
        , grid_(grid)
        , hint_(new QLabel(this)) {
        setAcceptDrops(true);
        setFrameShape(QFrame::StyledPanel);
        setBackgroundRole(QPalette::Dark);
        setAutoFillBackground(true);
        auto* layout = new QHBoxLayout(this);
        layout->setContentsMargins(6, 4, 6, 4);
        hint_->setForegroundRole(QPalette::BrightText);
        layout->addWidget(hint_);
        layout->addStretch();
        refresh();
    }

    // Throws the chips away and makes them again from the grid's group columns, so it can be
    // called after a change of grouping, caption, language or name without tracking what changed.
    void refresh() {
        for (QToolButton* b : chips_)
            delete b;
        chips_.clear();
        const std::vector<int> groups = grid_->groupColumns();
        hint_->setText(gridText(texts::GroupByBox));
        hint_->setVisible(groups.empty());
        auto* layout = static_cast<QHBoxLayout*>(this->layout());
        // Place 0 of the layout is the hint and the stretch comes last, so chips go in from place
        // 1. With two groups they take places 1 and 2 and the stretch moves to 3, which keeps them
        // at the left.
        int at = 1;
        for (int c : groups) {
            auto* chip = new QToolButton(this);
            const GridColumn& col = grid_->column(c);
            chip->setText(col.caption.isEmpty() ? col.field : col.caption);
            chip->setToolTip(gridText(texts::RemoveFromGrouping));
            // Built from the panel's own name, so chips made before a renaming carry the old one;
            // nameParts calls refresh() at its end for this reason.
            chip->setObjectName(objectName() + QLatin1Char('_') + QString::number(c));
            chip->setAutoRaise(false);
            QObject::connect(chip, &QToolButton::clicked, grid_, [g = grid_, c] { g->ungroup(c); });
            layout->insertWidget(at++, chip);
            chips_.push_back(chip);
        }
    }

protected:
    // A drag that isn't accepted here gets no drop event, so foreign data is turned away before
    // dropEvent is reached.
    void dragEnterEvent(QDragEnterEvent* event) override {
        if (event->mimeData()->hasFormat(QString::fromLatin1(columnMime)))
            event->acceptProposedAction();
    }
    // Data that isn't a number is ignored. The number's range and a column that is already grouped
    // are checked by groupBy, so dropping the same title twice changes nothing.
    void dropEvent(QDropEvent* event) override {
        bool ok = false;
        const int c = event->mimeData()->data(QString::fromLatin1(columnMime)).toInt(&ok);
        if (ok) {
            grid_->groupBy(c);
            event->acceptProposedAction();
        }
    }

private:
    DataGrid* grid_;
    QLabel* hint_;
    std::vector<QToolButton*> chips_;
};

DataGrid::DataGrid(QWidget* parent)
    : QWidget(parent)
    , model_(new GridModel(this))
    , view_(new GridView(this))
    , filterRow_(new GridFilterRow(view_))
    , footer_(new GridFooter(view_, this))
    , groupPanel_(nullptr)
    , filterBar_(new QWidget(this))
    , filterText_(new QLabel(filterBar_))
    , filterClear_(new QToolButton(filterBar_))
    , hbar_(new QScrollBar(Qt::Horizontal, this))
    , headerMenu_(new QMenu(this)) {
    // The model has to be set before connectModel runs: that method connects to the view's
    // selection model, which setModel puts in place.
    view_->setModel(model_);
    view_->gridHeader()->setSectionsClickable(true); // the view turns it off with its sorting
    filterRow_->hide();
    view_->gridHeader()->setFilterRow(filterRow_);
    footer_->hide();
    groupPanel_ = new GroupPanel(this);

    auto* barLayout = new QHBoxLayout(filterBar_);
    barLayout->setContentsMargins(4, 2, 4, 2);
    barLayout->addWidget(filterClear_);
    barLayout->addWidget(filterText_, 1);
    filterBar_->hide();
    connect(filterClear_, &QToolButton::clicked, this, &DataGrid::clearFilters);

    // Our own horizontal bar, so that the footer sits between the rows and it.
    view_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The view's own bar is hidden by the policy above but still holds the true range and value,
    // so hbar_ can be a mirror of it.
    QScrollBar* inner = view_->horizontalScrollBar();
    hbar_->hide();
    // The steps are copied along with the range because the inner bar has no signal of its own for
    // them here. A range such as 0 to 0 means that the columns fit, and hides the bar.
    connect(inner, &QScrollBar::rangeChanged, this, [this, inner](int min, int max) {
        hbar_->setPageStep(inner->pageStep());
        hbar_->setSingleStep(inner->singleStep());
        hbar_->setRange(min, max);
        hbar_->setVisible(max > min);
    });
    // The two bars drive each other. This ends by itself, since setValue emits valueChanged only
    // when the value really differs.
    connect(inner, &QScrollBar::valueChanged, hbar_, &QScrollBar::setValue);
    connect(hbar_, &QScrollBar::valueChanged, inner, &QScrollBar::setValue);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(groupPanel_);
    layout->addWidget(view_, 1);
    layout->addWidget(footer_);
    layout->addWidget(hbar_);
    layout->addWidget(filterBar_);

    connectModel();
    // Resizes and mouse events of a scroll area arrive at its viewport, so the filter has to sit
    // on the viewports and not on the view or the header.
    view_->viewport()->installEventFilter(this);
    view_->gridHeader()->viewport()->installEventFilter(this);
    connect(this, &QObject::objectNameChanged, this, &DataGrid::nameParts);
    // Gives the parts their first texts, through the same path as a later change of language.
    retranslate();
}

DataGrid::~DataGrid() = default;

// Derives the parts' object names from the grid's name, and runs again when that name changes. A
// part is renamed only if it has no name or still has the one given here: when the grid goes from
// "orders" to "jobs", "ordersView" becomes "jobsView", but a view that someone called "main" keeps
// that name.
void DataGrid::nameParts() {
    const QString base = objectName();
    auto rename = [&](QObject* part, const char* suffix) {
        // The chooser and its list don't exist until the chooser is first opened;
        // showColumnChooser calls nameParts again once it has made them.
        if (!part)
            return;
        const QString old = partsBaseName_ + QLatin1String(suffix);
        if (part->objectName().isEmpty() || part->objectName() == old)
            part->setObjectName(base + QLatin1String(suffix));
    };
    rename(view_, "View");
    rename(footer_, "Footer");
    rename(filterRow_, "FilterRow");
    rename(groupPanel_, "GroupPanel");
    rename(filterBar_, "FilterBar");
    rename(filterText_, "FilterText");
    rename(filterClear_, "FilterClear");
    rename(headerMenu_, "HeaderMenu");
    rename(chooser_, "ColumnChooser");
    rename(chooserList_, "ColumnChooserList");
    rename(hbar_, "HScroll");
    // Must come after the renames, which compare each part's name with the old base.
    partsBaseName_ = base;
    // Editors take their names from the filter row, so this has to follow its renaming. A column
    // may have no editor.
    for (int c = 0; c < columnCount(); ++c)
        if (QLineEdit* e = filterRow_->editor(c))
            e->setObjectName(filterRow_->objectName() + QLatin1Char('_') + QString::number(c));
    groupPanel_->refresh();
}

// Called once, from the constructor. The connections refer to the model, view and header
// themselves and not to the query, so they stay in place when setQuery changes the data.
void DataGrid::connectModel() {
    GridHeader* header = view_->gridHeader();
    connect(model_, &QAbstractItemModel::modelReset, this, &DataGrid::onModelReset);
    connect(model_, &GridModel::editValueChanged, this, &DataGrid::editValueChanged);
    // A changed cell can also change a summary, so the footer is repainted together with the rows.
    connect(model_, &GridModel::cellsChanged, this, [this] {
        footer_->update();
        view_->viewport()->update();
    });
    connect(model_, &GridModel::filterChanged, this, &DataGrid::onFilterChanged);
    connect(model_, &GridModel::groupingChanged, this, [this] { groupPanel_->refresh(); });
    connect(view_->selectionModel(), &QItemSelectionModel::currentChanged, this,
            &DataGrid::onViewCurrentChanged);
    // The model keeps a record of which groups are open, because the view forgets it on a model
    // reset; onModelReset opens the groups again from that record.
    connect(view_, &QTreeView::expanded, this,
            [this](const QModelIndex& i) { model_->setExpanded(i, true); });
    connect(view_, &QTreeView::collapsed, this,
            [this](const QModelIndex& i) { model_->setExpanded(i, false); });
    connect(view_, &GridView::memoRequested, this,
            [this](const QModelIndex& i) { showMemoPopup(model_->sourceRow(i), i.column()); });
    // A place without a source row gives a negative number here, and then no row signal goes out.
    connect(view_, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& i) {
        const int row = model_->sourceRow(i);
        if (row >= 0)
            emit rowDoubleClicked(row);
    });
    // The signal is emitted before the menu opens, so a directly connected slot can still adapt
    // the menu to the row that was hit.
    connect(view_, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        const QPoint global = view_->viewport()->mapToGlobal(pos);
        emit contextMenuRequested(global, model_->sourceRow(view_->indexAt(pos)));
        if (contextMenu_)
            contextMenu_->popup(global);
    });
    connect(header, &QWidget::customContextMenuRequested, this, [this, header](const QPoint& pos) {
        headerMenu(header->logicalIndexAt(pos))->popup(header->mapToGlobal(pos));
    });
    connect(header, &QHeaderView::sectionClicked, this, &DataGrid::onTitleClicked);
    // The filter editors and the footer cells have to line up with the titles, so this runs after
    // a resize, a move, a geometry change or a sideways scroll of the header.
    auto relayout = [this] {
        filterRow_->placeEditors();
        footer_->update();
    };
    // Outside laying_, a new size counts as the user's choice, by mouse or by best fit, and is
    // stored in the model. Sizes set by fitToWidth must not get there: the next fit starts from
    // the stored widths, and the proportions would drift with each rounding.
    connect(header, &QHeaderView::sectionResized, this, [this, relayout](int c, int, int size) {
        // Hiding a column reports a width of 0: that is no width to keep.
        if (!laying_ && c < columnCount() && size > 0 && !view_->gridHeader()->isSectionHidden(c)) {
            model_->setColumnLayout(c, size, !view_->gridHeader()->isSectionHidden(c));
            layoutEditedByUser();
        }
        relayout();
    });
    // Moves made by restoreColumnLayout or applyColumnLayout arrive here as well;
    // layoutEditedByUser holds them back by looking at laying_.
    connect(header, &QHeaderView::sectionMoved, this, [this, relayout] {
        layoutEditedByUser();
        relayout();
    });
    connect(header, &QHeaderView::geometriesChanged, this, relayout);
    connect(view_, &GridView::horizontallyScrolled, this, relayout);
    // An emptied editor asks for the filter to be removed, not for one that searches for an empty
    // text.
    connect(filterRow_, &GridFilterRow::textEdited, this, [this](int c, const QString& text) {
        if (text.isEmpty())
            clearColumnFilter(c);
        else
            setColumnFilter(c, ColumnFilter::contains(text));
    });
}

// ---- data and columns ------------------------------------------------------------

void DataGrid::setQuery(db::Query* query) {
    // Without this the former query would go on moving the grid's current row. It also keeps the
    // connection single when the same query is set twice. A null query is allowed and is simply
    // not connected.
    if (db::Query* old = model_->query())
        disconnect(old, nullptr, this, nullptr);
    model_->setQuery(query);
    if (query)
        connect(query, &db::Query::currentChanged, this, &DataGrid::onQueryCurrentChanged);
}

db::Query* DataGrid::query() const {
    return model_->query();
}

// Switching this off leaves the present columns as they are; switching it on builds columns at
// once if the query is already active.
void DataGrid::setAutoColumns(bool on) {
    autoColumns_ = on;
    buildAutoColumns();
}

// Replaces the columns only if the query's fields differ from them in number, name or order.
// Fields ID, NAME over columns ID, NAME change nothing, so widths and captions survive a reopened
// query; NAME, ID gives new columns. The early return also ends the recursion through setColumns,
// the model's reset and onModelReset.
void DataGrid::buildAutoColumns() {
    const db::Query* q = query();
    if (!autoColumns_ || !q || !q->active())
        return;
    bool same = columnCount() == q->fieldCount();
    for (int f = 0; same && f < q->fieldCount(); ++f)
        same = column(f).field == q->fieldName(f);
    if (same)
        return;
    std::vector<GridColumn> columns;
    for (int f = 0; f < q->fieldCount(); ++f) {
        // These are starting widths in pixels; setColumns widens them where a title needs more.
        const bool text = q->fieldKind(f) == db::Variant::Kind::Text;
        columns.emplace_back(q->fieldName(f), q->fieldName(f), text ? 160 : 90);
    }
    setColumns(std::move(columns));
}

// The order matters. The model comes first, because the other steps read the columns from it. The
// defaults are copied after widening, so that a reset brings back widths that fit the titles. The
// filter row is rebuilt before nameParts, which names its new editors, and the header follows once
// the widths are final.
void DataGrid::setColumns(std::vector<GridColumn> columns) {
    model_->setColumns(std::move(columns));
    widenToTexts();
    defaultColumns_.clear();
    for (int c = 0; c < columnCount(); ++c)
        defaultColumns_.push_back(column(c));
    filterRow_->rebuild();
    nameParts();
    applyColumnLayout();
    onFilterChanged();
    groupPanel_->refresh();
}

int DataGrid::columnCount() const {
    return model_->columnCount();
}

const GridColumn& DataGrid::column(int c) const {
    return model_->column(c);
}

// Names win over fields across the whole grid: if column 0 has the field CODE and column 2 the
// name CODE, the result is 2. Letter case is ignored, columns without a name are passed over in
// the first round, and -1 means that nothing matched.
int DataGrid::columnIndex(const QString& nameOrField) const {
    for (int c = 0; c < columnCount(); ++c)
        if (!column(c).name.isEmpty() &&
            column(c).name.compare(nameOrField, Qt::CaseInsensitive) == 0)
            return c;
    for (int c = 0; c < columnCount(); ++c)
        if (column(c).field.compare(nameOrField, Qt::CaseInsensitive) == 0)
            return c;
    return -1;
}

// The section is shown while it takes its width and hidden again afterwards if need be, so the
// same steps work whether the column was hidden before or not. laying_ keeps them from counting as
// an edit by the user.
void DataGrid::setColumn(int c, const GridColumn& col) {
    model_->setColumn(c, col);
    laying_ = true;
    GridHeader* header = view_->gridHeader();
    header->setSectionHidden(c, false);
    header->resizeSection(c, col.width);
    header->setSectionHidden(c, !col.visible);
    laying_ = false;
    if (fitToWidth_)
        fitToWidth();
    filterRow_->placeEditors();
    footer_->update();
    groupPanel_->refresh();
}

void DataGrid::setColumnField(int c, const QString& field) {
    GridColumn col = column(c);
    col.field = field;
    model_->setColumn(c, col);
}

// Works on a copy, since column() gives read-only access and the model has to be told of the
// change. The panel is refreshed because a grouped column's chip shows the caption.
void DataGrid::setColumnCaption(int c, const QString& caption) {
    GridColumn col = column(c);
    col.caption = caption;
    model_->setColumn(c, col);
    groupPanel_->refresh();
}

void DataGrid::setColumnFormat(int c, const QString& displayFormat) {
    GridColumn col = column(c);
    col.displayFormat = displayFormat;
    model_->setColumn(c, col);
}

// Changes the model, the header and, if it has been opened, the chooser, so that the three agree
// whichever of them the change came from.
void DataGrid::setColumnVisible(int c, bool visible) {
    GridHeader* header = view_->gridHeader();
    model_->setColumnLayout(c, column(c).width, visible);
    header->setSectionHidden(c, !visible);
    // A section that had no size while hidden would come back with no width to see or grab, so it
    // takes the stored width.
    if (visible && header->sectionSize(c) <= 0) {
        laying_ = true;
        header->resizeSection(c, column(c).width);
        laying_ = false;
    }
    if (fitToWidth_)
        fitToWidth();
    filterRow_->placeEditors();
    footer_->update();
    if (chooserList_) {
        // The tick only follows the change here; without the blocker it would come back through
        // the chooser's itemChanged handler.
        const QSignalBlocker block(chooserList_);
        for (int i = 0; i < chooserList_->count(); ++i) {
            QListWidgetItem* item = chooserList_->item(i);
            if (item->data(Qt::UserRole).toInt() == c)
                item->setCheckState(visible ? Qt::Checked : Qt::Unchecked);
        }
    }
}

bool DataGrid::isColumnVisible(int c) const {
    return !view_->gridHeader()->isSectionHidden(c);
}

// When the columns are fitted to the view, the width given is a share and not a size in pixels:
// 100 out of stored widths totalling 400 gives 200 in a view 800 wide, and columnWidth then
// returns 200.
void DataGrid::setColumnWidth(int c, int width) {
    model_->setColumnLayout(c, width, isColumnVisible(c));
    laying_ = true;
    view_->gridHeader()->resizeSection(c, width);
    laying_ = false;
    if (fitToWidth_)
        fitToWidth();
}

int DataGrid::columnWidth(int c) const {
    return view_->gridHeader()->sectionSize(c);
}

// Logical column numbers in the order on screen. If column 2 was dragged to the front of three and
// column 1 is hidden, the result is 2, 0. Export and fitting rely on this order.
std::vector<int> DataGrid::visibleColumns() const {
    const GridHeader* header = view_->gridHeader();
    std::vector<int> out;
    for (int v = 0; v < header->count(); ++v) {
        const int c = header->logicalIndex(v);
        if (c >= 0 && !header->isSectionHidden(c))
            out.push_back(c);
    }
    return out;
}

// Runs without laying_, so the new widths are stored in the model and reported like widths dragged
// by hand.
void DataGrid::fitColumnsToContents() {
    for (int c : visibleColumns())
        view_->resizeColumnToContents(c);
}

void DataGrid::setRowStyle(GridModel::RowStyle style) {
    model_->setRowStyle(std::move(style));
    view_->viewport()->update();
}

void DataGrid::layoutEditedByUser() {
    if (!laying_)
        emit columnLayoutEdited();
}

// One column per entry, in the order shown: field, width, 1 or 0 for visible.
QString DataGrid::columnLayout() const {
    const GridHeader* header = view_->gridHeader();
    QStringList entries;
    for (int v = 0; v < header->count(); ++v) {
        const int c = header->logicalIndex(v);
        // An entry is found again by its field, so a column without one can't be saved; columns
        // kept out of the chooser are not the user's to arrange.
        if (c < 0 || c >= columnCount() || !column(c).inChooser || column(c).field.isEmpty())
            continue;
        // Takes the width from the model and not from the header, so widths stretched by
        // fitToWidth don't get into the saved text. Two columns may give "NAME:160:1;ID:90:0".
        entries << QStringLiteral("%1:%2:%3")
                       .arg(column(c).field)
                       .arg(column(c).width)
                       .arg(isColumnVisible(c) ? 1 : 0);
    }
    return entries.join(QLatin1Char(';'));
}

// Reads the text made by columnLayout. An entry without exactly three parts, with a width that
// isn't a positive number or with a field that no customisable column has is skipped, and the
// others still apply. Columns that the text doesn't mention keep their width and visibility.
void DataGrid::restoreColumnLayout(const QString& layout) {
    GridHeader* header = view_->gridHeader();
    laying_ = true;
    // The next position on screen to hand out. With a fixed column A, then B and C, and the saved
    // order C, B: A is passed over, C goes to position 1, B to position 2, and the result is A, C,
    // B.
    int place = 0;
    for (const QString& entry : layout.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QStringList parts = entry.split(QLatin1Char(':'));
        bool ok = parts.size() == 3;
        const int width = ok ? parts[1].toInt(&ok) : 0;
        int c = -1;
        for (int k = 0; ok && k < columnCount(); ++k)
            if (column(k).inChooser && column(k).field.compare(parts[0], Qt::CaseInsensitive) == 0)
                c = k;
        if (c < 0 || width <= 0)
            continue;
        // The customisable columns take the saved order among the places they hold.
        while (place < header->count() && !column(header->logicalIndex(place)).inChooser)
            ++place;
        if (place < header->count())
            header->moveSection(header->visualIndex(c), place++);
        const bool visible = parts[2] == QLatin1String("1");
        // The saved width gives way to the title's if that is wider, so a caption that has become
        // longer is still shown whole.
        model_->setColumnLayout(c, std::max(width, header->titleWidth(c)), visible);
        header->setSectionHidden(c, false);
        header->resizeSection(c, column(c).width);
        header->setSectionHidden(c, !visible);
    }
    laying_ = false;
    if (fitToWidth_)
        fitToWidth();
    filterRow_->placeEditors();
    footer_->update();
}

// Goes back to the widths and visibility that setColumns recorded, and to the order of the
// columns' numbers.
void DataGrid::resetColumnLayout() {
    for (int c = 0; c < columnCount() && c < int(defaultColumns_.size()); ++c)
        model_->setColumnLayout(c, defaultColumns_[size_t(c)].width,
                                defaultColumns_[size_t(c)].visible);
    applyColumnLayout();
    // Emitted directly, since laying_ silenced the header's signals during applyColumnLayout.
    emit columnLayoutEdited();
}

// The widths given are the defaults, but no title is cut, nor the widest
// value a column declares, in its cells or in the footer.
void DataGrid::widenToTexts() {
    const GridHeader* header = view_->gridHeader();
    for (int c = 0; c < columnCount(); ++c) {
        const GridColumn& col = column(c);
        // A column with neither a width nor a widest value has nothing to start from and is left
        // as it was given.
        if (col.width <= 0 && !col.widestValue)
            continue;
        // The largest need wins: a width of 60, a title needing 84 and a widest value needing 75
        // give 84. A width is never reduced here.
        int width = col.width;
        if (!col.caption.isEmpty())
            width = std::max(width, header->titleWidth(c));
        if (col.widestValue)
            width = std::max(width, valueWidth(col, *col.widestValue));
        model_->setColumnLayout(c, width, col.visible);
    }
}

// The width a value needs in a cell of the column and in its footer cell.
int DataGrid::valueWidth(const GridColumn& col, double value) const {
    // A cell's text keeps the focus frame's margin and a pixel on each side.
    const int cellMargins =
        2 * (view_->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view_) + 1);
    // Measures the value as formatted text, since the display format decides how many characters
    // it takes. With a focus margin of 2, the cell adds 2 * (2 + 1) = 6 pixels.
    int width = view_->fontMetrics().horizontalAdvance(formatNumber(value, col.displayFormat)) +
                cellMargins;
    // The footer has its own font, format and margins, so the same value may need more room there;
    // a column without a summary is spared the check.
    if (col.summary.kind != GridSummary::Kind::None)
        width = std::max(width, footer_->fontMetrics().horizontalAdvance(
                                    formatNumber(value, col.summary.format)) +
                                    GridFooter::textMargins);
    return width;
}

// Puts the header in the state that the model describes. Going up from 0, each column is moved to
// the position of its own number, and later moves don't disturb those already placed: from the
// order 2, 0, 1 the first step gives 0, 2, 1 and the second 0, 1, 2.
void DataGrid::applyColumnLayout() {
    GridHeader* header = view_->gridHeader();
    laying_ = true;
    for (int c = 0; c < columnCount(); ++c) {
        header->moveSection(header->visualIndex(c), c);
        header->setSectionHidden(c, false);
        header->resizeSection(c, column(c).width);
        header->setSectionHidden(c, !column(c).visible);
    }
    laying_ = false;
    if (fitToWidth_)
        fitToWidth();
    filterRow_->placeEditors();
    footer_->update();
}

// Shares the viewport's width among the visible columns in proportion to their stored widths,
// which stay unchanged, so the grid can be resized again and again without losing them. Before the
// view has a width, or with no column shown, nothing happens.
void DataGrid::fitToWidth() {
    const std::vector<int> shown = visibleColumns();
    const int available = view_->viewport()->width();
    int total = 0;
    for (int c : shown)
        total += std::max(1, column(c).width);
    if (shown.empty() || available <= 0 || total <= 0)
        return;
    laying_ = true;
    int used = 0;
    // The last column takes what rounding left over. Stored widths of 100, 50 and 50 in 301 pixels
    // give 150, 75 and 76. The product is made in 64 bits so that it can't overflow, and at least
    // 8 pixels are asked for per column.
    for (size_t k = 0; k < shown.size(); ++k) {
        const int c = shown[k];
        const int w = k + 1 == shown.size()
                          ? available - used
                          : int(qint64(std::max(1, column(c).width)) * available / total);
        view_->gridHeader()->resizeSection(c, std::max(8, w));
        used += w;
    }
    laying_ = false;
}

// ---- options ---------------------------------------------------------------------

void DataGrid::setSortingEnabled(bool on) {
    // Governs title clicks and the sort entries of the header menu. sortBy still works from code,
    // and a sort already in force stays.
    sortingEnabled_ = on;
}

void DataGrid::setGroupingEnabled(bool on) {
    // Looked at when a title is dragged and when the header menu is built; existing groups and
    // setGroupColumns are not affected.
    groupingEnabled_ = on;
}

void DataGrid::setFilteringEnabled(bool on) {
    // Decides whether the header menu offers filter entries; it neither removes filters nor hides
    // the filter row.
    filteringEnabled_ = on;
}

void DataGrid::setGroupPanelVisible(bool on) {
    groupPanel_->setVisible(on);
}

bool DataGrid::isGroupPanelVisible() const {
    // Asks isHidden because isVisible would also be false while the window around the grid isn't
    // shown yet, and the menu would then offer the wrong choice. The footer and the filter row are
    // asked in the same way.
    return !groupPanel_->isHidden();
}

void DataGrid::setFooterVisible(bool on) {
    footer_->setVisible(on);
}

bool DataGrid::isFooterVisible() const {
    return !footer_->isHidden();
}

void DataGrid::setFilterRowVisible(bool on) {
    filterRow_->setVisible(on);
    filterRow_->placeEditors();
}

bool DataGrid::isFilterRowVisible() const {
    return !filterRow_->isHidden();
}

void DataGrid::setFitColumnsToWidth(bool on) {
    fitToWidth_ = on;
    if (on) {
        fitToWidth();
        return;
    }
    // Fitting left the stored widths alone, so the columns can simply return to them.
    laying_ = true;
    for (int c : visibleColumns())
        view_->gridHeader()->resizeSection(c, column(c).width);
    laying_ = false;
}

void DataGrid::setHotTrackTitles(bool on) {
    view_->gridHeader()->setHotTracking(on);
}

QWidget* DataGrid::groupPanel() const {
    return groupPanel_;
}

// ---- current row -----------------------------------------------------------------

int DataGrid::currentRow() const {
    return model_->sourceRow(view_->currentIndex());
}

// A row is given by its number in the source, not by its place on screen. The second call is
// needed when there is no active query, or when the query already stands on this row and so may
// report nothing; if it repeats a move just made, it ends on the same row.
void DataGrid::setCurrentRow(int sourceRow) {
    db::Query* q = query();
    if (q && q->active() && sourceRow >= 0 && sourceRow < q->recordCount())
        q->moveTo(sourceRow);
    onQueryCurrentChanged(sourceRow);
}

// Carries a move in the view over to the query. An index without a source row leaves the query
// where it is. The signal goes out in either case, also for moves that came from the query, so
// listeners need only this one.
void DataGrid::onViewCurrentChanged(const QModelIndex& current) {
    const int row = model_->sourceRow(current);
    if (!syncing_ && row >= 0) {
        db::Query* q = query();
        if (q && q->active() && q->currentRow() != row) {
            syncing_ = true;
            q->moveTo(row);
            syncing_ = false;
        }
    }
    emit currentRowChanged(row);
}

// Carries a move of the query over to the view. When the model has no shown index for the row, the
// view keeps its current one.
void DataGrid::onQueryCurrentChanged(int row) {
    if (syncing_)
        return;
    const QModelIndex index = model_->shownIndexOfSourceRow(row);
    if (!index.isValid())
        return;
    syncing_ = true;
    // Scrolling moves the whole picture: a walk over many rows scrolls once,
    // to where it ends, when the event loop next runs.
    const bool autoScroll = view_->hasAutoScroll();
    // Otherwise setCurrentIndex would scroll at once, for each row passed. The former setting is
    // put back right after.
    view_->setAutoScroll(false);
    view_->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect |
                                                        QItemSelectionModel::Rows);
    view_->setAutoScroll(autoScroll);
    syncing_ = false;
    // One timer serves all moves made before the event loop runs: after 500 steps in a row it
    // fires once and scrolls to the row that is current by then. With the grid as its context it
    // doesn't fire once the grid is gone.
    if (!scrollPending_) {
        scrollPending_ = true;
        QTimer::singleShot(0, this, [this] {
            scrollPending_ = false;
            if (view_->currentIndex().isValid())
                view_->scrollTo(view_->currentIndex());
        });
    }
}

// Restores what the view loses when the model resets: open groups, sort indicator and current row.
// onTitleClicked also calls it without a reset, just to put the indicator right.
void DataGrid::onModelReset() {
    if (autoColumns_ && query() && query()->active()) {
        // With a different number of columns, the inner pass started by setColumns has already
        // done the steps below.
        const int before = columnCount();
        buildAutoColumns();
        if (columnCount() != before)
            return; // setColumns came through here again
    }
    for (const QModelIndex& g : model_->expandedGroups())
        view_->expand(g);
    GridHeader* header = view_->gridHeader();
    // The indicator follows the model's sort and not the last click, so it is also right after a
    // sort set from code; a negative column means unsorted.
    if (model_->sortColumn() >= 0) {
        header->setSortIndicatorShown(true);
        header->setSortIndicator(model_->sortColumn(), model_->sortOrder());
    } else {
        header->setSortIndicatorShown(false);
    }
    if (db::Query* q = query(); q && q->active())
        onQueryCurrentChanged(q->currentRow());
    filterRow_->showFilters();
    footer_->update();
}

// ---- sorting -----------------------------------------------------------------------

void DataGrid::onTitleClicked(int logical) {
    // The value -2 marks the release that startTitleDrag sends to end a drag. Such a click isn't
    // reported and doesn't sort.
    if (pressedTitle_ != -2)
        emit titleClicked(logical);
    if (pressedTitle_ == -2) { // the click that ended a drag to the group panel
        // Clears the mark before anything else can click, and then has the indicator put back as
        // for a click that sorts nothing.
        pressedTitle_ = -1;
        onModelReset();
        return;
    }
    if (!sortingEnabled_ || logical < 0 || logical >= columnCount() || !column(logical).sortable) {
        onModelReset(); // puts back the indicator the header flipped
        return;
    }
    // The header's signal carries no modifier keys, so they come from the release event, which
    // eventFilter sees before the header does. Plain clicks on one title sort ascending, then
    // descending, then ascending again; with Ctrl the sorting is cleared.
    if (titleModifiers_ & Qt::ControlModifier)
        clearSorting();
    else if (sortColumn() == logical)
        sortBy(logical,
               sortOrder() == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder);
    else
        sortBy(logical, Qt::AscendingOrder);
}

void DataGrid::sortBy(int c, Qt::SortOrder order) {
    model_->setSort(c, order);
}

void DataGrid::clearSorting() {
    model_->setSort(-1);
}

int DataGrid::sortColumn() const {
    return model_->sortColumn();
}

Qt::SortOrder DataGrid::sortOrder() const {
    return model_->sortOrder();
}

// ---- filters ---------------------------------------------------------------------

void DataGrid::setColumnFilter(int c, const ColumnFilter& filter) {
    model_->setFilter(c, filter);
}

void DataGrid::clearColumnFilter(int c) {
    model_->setFilter(c, std::nullopt);
}

void DataGrid::clearFilters() {
    model_->clearFilters();
}

bool DataGrid::isFiltered() const {
    return model_->isFiltered();
}

// Hands out a copy, so the caller can keep it while the model's filters change; no value means
// that the column isn't filtered.
std::optional<ColumnFilter> DataGrid::columnFilter(int c) const {
    const auto it = model_->filters().find(c);
    if (it == model_->filters().end())
        return std::nullopt;
    return it->second;
}

QString DataGrid::filterDescription() const {
    QStringList parts;
    for (const auto& [c, f] : model_->filters()) {
        // A filter whose column number lies outside the present columns has no title to show and
        // is left out.
        if (c < 0 || c >= columnCount())
            continue;
        const QString title = column(c).caption.isEmpty() ? column(c).field : column(c).caption;
        auto quoted = [](const QString& t) { return QLatin1Char('\'') + t + QLatin1Char('\''); };
        QString text;
        switch (f.kind) {
        // Alternatives are joined by the word for "or". For a column City with the values Rome and
        // an empty one, the text is the title, the word for "equals", 'Rome', the word for "or"
        // and the word for a blank, which stands without quotes so that it can't be read as a
        // value.
        case ColumnFilter::Kind::Values: {
            QStringList values;
            for (const QString& v : f.texts)
                values << (v.isEmpty() ? gridText(texts::Blank) : quoted(v));
            text = title + QLatin1Char(' ') + gridText(texts::FilterEquals) + QLatin1Char(' ') +
                   values.join(QLatin1Char(' ') + gridText(texts::FilterOr) + QLatin1Char(' '));
            break;
        }
        // value(0) gives an empty string if the filter holds no text, where an index would be out
        // of bounds.
        case ColumnFilter::Kind::Contains:
            text = title + QLatin1Char(' ') + gridText(texts::FilterContains) + QLatin1Char(' ') +
                   quoted(f.texts.value(0));
            break;
        case ColumnFilter::Kind::BeginsWith:
            text = title + QLatin1Char(' ') + gridText(texts::FilterBeginsWith) + QLatin1Char(' ') +
                   quoted(f.texts.value(0));
            break;
        case ColumnFilter::Kind::Equals:
            text = title + QLatin1Char(' ') + gridText(texts::FilterEquals) + QLatin1Char(' ') +
                   quoted(f.texts.value(0));
            break;
        case ColumnFilter::Kind::Blanks:
            text = title + QLatin1Char(' ') + gridText(texts::FilterIsBlank);
            break;
        case ColumnFilter::Kind::NonBlanks:
            text = title + QLatin1Char(' ') + gridText(texts::FilterIsNotBlank);
            break;
        }
        parts << text;
    }
    return parts.join(QLatin1Char(' ') + gridText(texts::FilterAnd) + QLatin1Char(' '));
}

// Runs for a filter from the popup, the menu, the filter row or code, so the bar and the editors
// follow whichever was used. setColumns calls it too, as the bar names columns by their captions.
void DataGrid::onFilterChanged() {
    updateFilterBar();
    filterRow_->showFilters();
    emit filterChanged();
}

void DataGrid::updateFilterBar() {
    filterBar_->setVisible(isFiltered());
    filterText_->setText(gridText(texts::FilterBarCaption) + QLatin1Char(' ') +
                         filterDescription());
    filterClear_->setText(gridText(texts::ClearAllFilters));
}

// Builds a fresh popup each time from the column's distinct texts. It deletes itself when closed,
// by a button or by a click outside it.
void DataGrid::showFilterPopup(int c) {
    if (c < 0 || c >= columnCount())
        return;
    auto* popup = new QFrame(this, Qt::Popup);
    popup->setAttribute(Qt::WA_DeleteOnClose);
    popup->setObjectName(objectName() + QLatin1String("FilterPopup"));
    popup->setFrameShape(QFrame::StyledPanel);
    auto* layout = new QVBoxLayout(popup);
    auto* list = new QListWidget(popup);
    list->setObjectName(popup->objectName() + QLatin1String("List"));
    layout->addWidget(list);

    const std::optional<ColumnFilter> current = columnFilter(c);
    // Ticks can only express a filter by values. With another kind, such as "contains", the values
    // start ticked, and OK without a change then removes that filter.
    const bool byValues = current && current->kind == ColumnFilter::Kind::Values;
    auto* all = new QListWidgetItem(gridText(texts::FilterAll), list);
    all->setData(Qt::UserRole + 1, allItemMarker);
    all->setFlags(all->flags() | Qt::ItemIsUserCheckable);
    bool everything = true;
    for (const QString& value : model_->distinctTexts(c)) {
        auto* item =
            new QListWidgetItem(value.isEmpty() ? gridText(texts::FilterBlanks) : value, list);
        // The real value is kept beside the label, because an empty value is shown under a caption
        // and that caption must not end up in the filter.
        item->setData(Qt::UserRole, value);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        const bool on = !byValues || current->texts.contains(value);
        everything = everything && on;
        item->setCheckState(on ? Qt::Checked : Qt::Unchecked);
    }
    all->setCheckState(everything ? Qt::Checked : Qt::Unchecked);
    // Connected after the list is filled, so the ticks set above don't trigger it.
    connect(list, &QListWidget::itemChanged, popup, [list](QListWidgetItem* item) {
        if (item->data(Qt::UserRole + 1).toInt() != allItemMarker)
            return;
        // Setting the ticks below would otherwise emit itemChanged for each item. The loop starts
        // at 1 because item 0 is the "all" item itself.
        const QSignalBlocker block(list);
        for (int i = 1; i < list->count(); ++i)
            list->item(i)->setCheckState(item->checkState());
    });

    auto* buttons = new QHBoxLayout;
    auto* ok = new QPushButton(gridText(texts::FilterOk), popup);
    ok->setObjectName(popup->objectName() + QLatin1String("Ok"));
    auto* cancel = new QPushButton(gridText(texts::FilterCancel), popup);
    cancel->setObjectName(popup->objectName() + QLatin1String("Cancel"));
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    connect(cancel, &QPushButton::clicked, popup, &QWidget::close);
    // With everything ticked the filter is removed instead of listing the values, so values that
    // turn up later aren't shut out. With no ticks it is set with an empty list.
    connect(ok, &QPushButton::clicked, this, [this, popup, list, c] {
        QStringList chosen;
        bool everything = true;
        for (int i = 1; i < list->count(); ++i) {
            if (list->item(i)->checkState() == Qt::Checked)
                chosen << list->item(i)->data(Qt::UserRole).toString();
            else
                everything = false;
        }
        // The choice has been copied out by now: closing marks the popup for deletion, and the
        // list goes with it.
        popup->close();
        if (everything)
            clearColumnFilter(c);
        else
            setColumnFilter(c, ColumnFilter::values(chosen));
    });

    const GridHeader* header = view_->gridHeader();
    popup->resize(220, 280);
    popup->move(header->mapToGlobal(QPoint(header->sectionViewportPosition(c), header->height())));
    popup->show();
}

// ---- rows and grouping -------------------------------------------------------------

std::vector<int> DataGrid::visibleRows() const {
    return model_->visibleRows();
}

std::vector<int> DataGrid::filteredRows() const {
    return model_->rows();
}

void DataGrid::setGroupColumns(const std::vector<int>& columns) {
    model_->setGroupColumns(columns);
}

std::vector<int> DataGrid::groupColumns() const {
    return model_->groupColumns();
}

// Adds the column after the existing groups, so it becomes the innermost level. It doesn't look at
// groupable; the menu and the title drag check that before they offer the column.
void DataGrid::groupBy(int c) {
    std::vector<int> groups = groupColumns();
    if (c < 0 || c >= columnCount() || std::find(groups.begin(), groups.end(), c) != groups.end())
        return;
    groups.push_back(c);
    setGroupColumns(groups);
}

void DataGrid::ungroup(int c) {
    std::vector<int> groups = groupColumns();
    const auto it = std::find(groups.begin(), groups.end(), c);
    if (it == groups.end())
        return;
    groups.erase(it);
    setGroupColumns(groups);
}

void DataGrid::clearGrouping() {
    setGroupColumns({});
}

// Sets the model's record as well as the view, because the record decides which groups
// onModelReset opens after the next reset.
void DataGrid::expandAll() {
    model_->setAllExpanded(true);
    view_->expandAll();
}

void DataGrid::collapseAll() {
    model_->setAllExpanded(false);
    view_->collapseAll();
}

// ---- summaries and export ----------------------------------------------------------

std::optional<double> DataGrid::footerValue(int c) const {
    return model_->summaryValue(c);
}

QString DataGrid::footerText(int c) const {
    return model_->summaryText(c);
}

// The export follows the screen: hidden columns are left out, the order is the one shown, and the
// widths are the header's present ones, fitted or not. The two lists run in parallel, one width
// per column.
GridExport DataGrid::exportView() const {
    const std::vector<int> columns = visibleColumns();
    std::vector<int> widths;
    for (int c : columns)
        widths.push_back(columnWidth(c));
    return GridExport(*model_, columns, widths);
}

// ---- menus and the chooser ---------------------------------------------------------

QMenu* DataGrid::headerMenu(int c) {
    // One menu is filled anew for each request. clear() deletes the actions the menu owns, and
    // their connections with them, so no entry is left that acts on the column of an earlier call.
    QMenu* menu = headerMenu_;
    menu->clear();
    // Beside the last title c is -1; the menu then holds just the entries that concern the whole
    // grid.
    const bool isColumn = c >= 0 && c < columnCount();
    if (isColumn && sortingEnabled_ && column(c).sortable) {
        connect(addTextAction(menu, texts::SortAscending), &QAction::triggered, this,
                [this, c] { sortBy(c, Qt::AscendingOrder); });
        connect(addTextAction(menu, texts::SortDescending), &QAction::triggered, this,
                [this, c] { sortBy(c, Qt::DescendingOrder); });
        QAction* clear = addTextAction(menu, texts::ClearSorting);
        clear->setEnabled(sortColumn() >= 0);
        connect(clear, &QAction::triggered, this, &DataGrid::clearSorting);
        menu->addSeparator();
    }
    if (groupingEnabled_) {
        const std::vector<int> groups = groupColumns();
        // A grouped column can always be taken out again here, even if it isn't marked groupable.
        const bool grouped = std::find(groups.begin(), groups.end(), c) != groups.end();
        if (isColumn && grouped)
            connect(addTextAction(menu, texts::RemoveFromGrouping), &QAction::triggered, this,
                    [this, c] { ungroup(c); });
        else if (isColumn && column(c).groupable)
            connect(addTextAction(menu, texts::GroupByThisColumn), &QAction::triggered, this,
                    [this, c] { groupBy(c); });
        const bool panel = isGroupPanelVisible();
        connect(addTextAction(menu, panel ? texts::HideGroupByBox : texts::ShowGroupByBox),
                &QAction::triggered, this, [this, panel] { setGroupPanelVisible(!panel); });
        if (!groups.empty()) {
            connect(addTextAction(menu, texts::ExpandAll), &QAction::triggered, this,
                    &DataGrid::expandAll);
            connect(addTextAction(menu, texts::CollapseAll), &QAction::triggered, this,
                    &DataGrid::collapseAll);
            connect(addTextAction(menu, texts::ClearGrouping), &QAction::triggered, this,
                    &DataGrid::clearGrouping);
        }
        menu->addSeparator();
    }
    if (filteringEnabled_) {
        if (isColumn && column(c).filterable) {
            connect(addTextAction(menu, texts::Filter), &QAction::triggered, this,
                    [this, c] { showFilterPopup(c); });
            if (columnFilter(c))
                connect(addTextAction(menu, texts::ClearFilter), &QAction::triggered, this,
                        [this, c] { clearColumnFilter(c); });
        }
        if (isFiltered())
            connect(addTextAction(menu, texts::ClearAllFilters), &QAction::triggered, this,
                    &DataGrid::clearFilters);
        const bool row = isFilterRowVisible();
        connect(addTextAction(menu, row ? texts::HideFilterRow : texts::ShowFilterRow),
                &QAction::triggered, this, [this, row] { setFilterRowVisible(!row); });
        menu->addSeparator();
    }
    if (isColumn && column(c).inChooser)
        connect(addTextAction(menu, texts::HideColumn), &QAction::triggered, this, [this, c] {
            // The width of 0 that hiding reports is ignored by the resize handler, so the edit has
            // to be announced here.
            setColumnVisible(c, false);
            layoutEditedByUser();
        });
    connect(addTextAction(menu, texts::ColumnChooser), &QAction::triggered, this,
            &DataGrid::showColumnChooser);
    if (isColumn)
        connect(addTextAction(menu, texts::BestFit), &QAction::triggered, this,
                [this, c] { view_->resizeColumnToContents(c); });
    connect(addTextAction(menu, texts::BestFitAll), &QAction::triggered, this,
            &DataGrid::fitColumnsToContents);
    connect(addTextAction(menu, texts::RestoreColumns), &QAction::triggered, this,
            &DataGrid::resetColumnLayout);
    return menu;
}

void DataGrid::showColumnChooser() {
    // Made on first use and then kept, so it stays where the user put it. nameParts runs again
    // because it passed over the missing chooser before.
    if (!chooser_) {
        chooser_ = new QDialog(this, Qt::Tool);
        auto* layout = new QVBoxLayout(chooser_);
        chooserList_ = new QListWidget(chooser_);
        layout->addWidget(chooserList_);
        chooser_->resize(200, 300);
        connect(chooserList_, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) {
            const int c = item->data(Qt::UserRole).toInt();
            const bool on = item->checkState() == Qt::Checked;
            // itemChanged isn't limited to ticks, so a change that leaves the column's visibility
            // as it is does nothing.
            if (isColumnVisible(c) != on) {
                setColumnVisible(c, on);
                layoutEditedByUser();
            }
        });
        nameParts();
    }
    // The title and the list are renewed at each opening, since the language, the captions or the
    // columns may have changed since the last one.
    chooser_->setWindowTitle(gridText(texts::ColumnChooserCaption));
    fillChooser();
    chooser_->show();
    chooser_->raise();
}

void DataGrid::fillChooser() {
    // Filling and ticking the list must not look like the user showing and hiding columns.
    const QSignalBlocker block(chooserList_);
    chooserList_->clear();
    for (int c = 0; c < columnCount(); ++c) {
        if (!column(c).inChooser)
            continue;
        const QString caption =
            column(c).caption.isEmpty() ? gridText(texts::Untitled) : column(c).caption;
        auto* item = new QListWidgetItem(caption, chooserList_);
        // An item's row can't stand for its column, because columns kept out of the chooser leave
        // gaps: with column 1 missing, row 1 of the list is column 2.
        item->setData(Qt::UserRole, c);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(isColumnVisible(c) ? Qt::Checked : Qt::Unchecked);
    }
}

// Shows the full text of a cell, read-only, in a popup just below it. A negative row or column, as
// for a place that holds no source row, opens nothing.
void DataGrid::showMemoPopup(int sourceRow, int c) {
    if (sourceRow < 0 || c < 0 || c >= columnCount())
        return;
    auto* popup = new QFrame(this, Qt::Popup);
    popup->setAttribute(Qt::WA_DeleteOnClose);
    popup->setObjectName(objectName() + QLatin1String("MemoPopup"));
    auto* layout = new QVBoxLayout(popup);
    layout->setContentsMargins(1, 1, 1, 1);
    auto* memo = new QPlainTextEdit(popup);
    memo->setObjectName(popup->objectName() + QLatin1String("Text"));
    memo->setReadOnly(true);
    memo->setPlainText(model_->displayText(sourceRow, c));
    layout->addWidget(memo);
    // A default QSize is invalid, which means that the column sets no size of its own and gets 300
    // by 190.
    const QSize size = column(c).memoPopup.isValid() ? column(c).memoPopup : QSize(300, 190);
    popup->resize(size);
    const QRect cell = view_->visualRect(model_->indexOfSourceRow(sourceRow, c));
    popup->move(view_->viewport()->mapToGlobal(cell.bottomLeft()));
    popup->show();
}

// ---- events --------------------------------------------------------------------------

void DataGrid::retranslate() {
    // Renews the texts that widgets hold on to. The header menu and the filter popup fetch theirs
    // whenever they are built.
    groupPanel_->refresh();
    updateFilterBar();
    if (chooser_)
        chooser_->setWindowTitle(gridText(texts::ColumnChooserCaption));
    view_->viewport()->update();
}

void DataGrid::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QWidget::changeEvent(event);
}

// Watches the viewports of the rows and the titles. Apart from the move that starts a drag, events
// are passed on, so the view and the header still work as usual.
bool DataGrid::eventFilter(QObject* watched, QEvent* event) {
    // Fitting depends on the viewport's width, which also changes when the vertical scroll bar
    // comes or goes while the grid keeps its size.
    if (watched == view_->viewport() && event->type() == QEvent::Resize) {
        if (fitToWidth_)
            fitToWidth();
        footer_->update();
    }
    QWidget* titles = view_->gridHeader()->viewport();
    if (watched == titles && event->type() == QEvent::MouseButtonPress) {
        const auto* me = static_cast<QMouseEvent*>(event);
        if (me->button() == Qt::LeftButton) {
            // Kept for startTitleDrag, which needs the place of the press to end the header's
            // click there. A press beside the titles gives -1 and so can't start a drag.
            pressedAt_ = me->position().toPoint();
            pressedTitle_ = view_->gridHeader()->logicalIndexAt(pressedAt_);
        }
    }
    if (watched == titles && event->type() == QEvent::MouseButtonRelease)
        titleModifiers_ = static_cast<QMouseEvent*>(event)->modifiers();
    // The pointer has to be more than 8 pixels above the titles before the drag starts, so a
    // slightly unsteady click or a sideways move of a title isn't taken for one.
    if (watched == titles && event->type() == QEvent::MouseMove && pressedTitle_ >= 0) {
        const auto* me = static_cast<QMouseEvent*>(event);
        // Dragged up out of the titles, onto the group panel.
        if ((me->buttons() & Qt::LeftButton) && me->position().y() < -8 && groupingEnabled_ &&
            isGroupPanelVisible() && column(pressedTitle_).groupable) {
            startTitleDrag(pressedTitle_);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// exec returns only when the drag is over, so a drop on the group panel has already grouped the
// column by the time the lines below run.
void DataGrid::startTitleDrag(int logical) {
    auto* drag = new QDrag(view_->gridHeader());
    auto* mime = new QMimeData;
    mime->setData(QString::fromLatin1(columnMime), QByteArray::number(logical));
    drag->setMimeData(mime);
    drag->exec(Qt::MoveAction);
    // The titles still hold the press; let it go where it started.
    pressedTitle_ = -2;
    // The drag swallowed the real release, so the header would still think a title is held down.
    // The release is sent to the place of the press, where the header may take it for a click; the
    // -2 set above tells onTitleClicked not to sort.
    QWidget* titles = view_->gridHeader()->viewport();
    QMouseEvent release(QEvent::MouseButtonRelease, pressedAt_, titles->mapToGlobal(pressedAt_),
                        Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(titles, &release);
    // If the header made no click of the release, onTitleClicked didn't clear the mark, and it
    // would swallow the next real click.
    if (pressedTitle_ == -2)
        pressedTitle_ = -1;
}

} // namespace ui
