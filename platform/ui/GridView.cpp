/*
 * Shows a GridModel as a tree view with its own header, cell delegate, footer and row of filter
 * editors. The header's sections are the one source of column positions: group rows, footer cells
 * and filter editors all ask it by logical column number, so they have to be painted or placed
 * again when sections move, resize or scroll. Group rows are painted whole by the view and the
 * other rows cell by cell through the delegate. Ticks go straight to the model's setData(), while
 * memo requests and typed filter texts only leave as signals. The rectangles used for painting
 * arrows, ticks and memo buttons are also those tested for clicks, which keeps the two in step.
 */
#include "platform/ui/GridView.h"

#include "platform/ui/GridModel.h"
#include "platform/ui/Translator.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace ui {

namespace {

// Cells and group rows share this colour so that their lines match. 130 means 1.3 times as bright
// as the palette's Mid.
QColor gridLineColor(const QPalette& palette) {
    return palette.color(QPalette::Mid).lighter(130);
}

} // namespace

// ---- GridHeader ----------------------------------------------------------------

GridHeader::GridHeader(QWidget* parent)
    : QHeaderView(Qt::Horizontal, parent) {
    // Once sections are moved, visual and logical order differ. The column numbers used in these
    // classes are logical ones, matching the model's columns.
    setSectionsMovable(true);
    setSectionsClickable(true);
    setHighlightSections(false);
    setStretchLastSection(false);
    setDefaultAlignment(Qt::AlignCenter);
    setContextMenuPolicy(Qt::CustomContextMenu);
    setHotTracking(true);
}

// The row becomes a child of the header and is watched for being shown or hidden, since either
// changes the header's height.
void GridHeader::setFilterRow(QWidget* row) {
    filterRow_ = row;
    if (row) {
        row->setParent(this);
        row->installEventFilter(this);
    }
    placeFilterRow();
}

void GridHeader::setHotTracking(bool on) {
    setAttribute(Qt::WA_Hover, on);
    viewport()->setAttribute(Qt::WA_Hover, on);
    viewport()->setMouseTracking(on);
}

// isHidden() looks at the row's own state. isVisible() would also be false while a parent window
// is not yet on screen, and the first layout would then leave no room for the row.
int GridHeader::extraHeight() const {
    return filterRow_ && !filterRow_->isHidden() ? filterRow_->sizeHint().height() : 0;
}

// The tree view takes the header's height from this hint. With sections of 24 pixels and a filter
// row of 22 the header becomes 46 high.
QSize GridHeader::sizeHint() const {
    QSize s = QHeaderView::sizeHint();
    s.rheight() += extraHeight();
    return s;
}

// Sections are painted only in the part above the filter row, so titles stay centred there and not
// in the full height.
void GridHeader::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const {
    QHeaderView::paintSection(painter, rect.adjusted(0, 0, 0, -extraHeight()), logicalIndex);
}

void GridHeader::resizeEvent(QResizeEvent* event) {
    QHeaderView::resizeEvent(event);
    placeFilterRow();
}

bool GridHeader::eventFilter(QObject* watched, QEvent* event) {
    // Showing or hiding the filter row changes the header's height.
    if (watched == filterRow_ &&
        (event->type() == QEvent::ShowToParent || event->type() == QEvent::HideToParent)) {
        updateGeometry();
        // The tree view lays itself out again on this signal and gives the header its new height.
        // The row is placed afterwards because its position is counted from the header's bottom.
        emit geometriesChanged();
        placeFilterRow();
    }
    return QHeaderView::eventFilter(watched, event);
}

void GridHeader::placeFilterRow() {
    if (!filterRow_ || filterRow_->isHidden())
        return;
    const int extra = extraHeight();
    // The row takes the bottom strip: in a header 46 high with a row of 22 it starts at y = 24. It
    // must be raised because the header's viewport, a sibling, covers the same area.
    filterRow_->setGeometry(0, height() - extra, width(), extra);
    filterRow_->raise();
}

// ---- GridView ------------------------------------------------------------------

GridView::GridView(QWidget* parent)
    : QTreeView(parent)
    , header_(new GridHeader(this)) {
    setHeader(header_);
    // The view measures one row and uses its height for all of them, so no row may need more
    // height than the others.
    setUniformRowHeights(true);
    // Without decoration and indentation the cells of grouped rows stay under their header
    // sections. The arrows of groups are painted by drawRow() instead.
    setRootIsDecorated(false);
    setIndentation(0);
    setItemsExpandable(true);
    setExpandsOnDoubleClick(true);
    setAllColumnsShowFocus(true);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
    auto* delegate = new GridDelegate(this);
    setItemDelegate(delegate);
    connect(delegate, &GridDelegate::memoRequested, this, &GridView::memoRequested);
    setContextMenuPolicy(Qt::CustomContextMenu);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
}

void GridView::setMinimumRows(int rows) {
    minimumRows_ = rows;
    updateGeometry();
}

// Raises the height so that minimumRows_ rows fit, and never lowers it. With a header of 46, 5
// rows of 20 and a frame of 1 the result is 46 + 100 + 2 = 148. Zero or less switches this off.
QSize GridView::minimumSizeHint() const {
    QSize size = QTreeView::minimumSizeHint();
    if (minimumRows_ <= 0)
        return size;
    // Rows are as high as the delegate makes them, which is at least this.
    int row = fontMetrics().height() + 4;
    if (model() && model()->rowCount() > 0)
        row = std::max(row, sizeHintForRow(0));
    const int rows = header_->sizeHint().height() + minimumRows_ * row + 2 * frameWidth();
    size.setHeight(std::max(size.height(), rows));
    return size;
}

void GridView::reset() {
    QTreeView::reset();
    // The first row may be higher than the font alone makes it.
    if (minimumRows_ > 0)
        updateGeometry();
}

// Null without a model or with a model of another class, so callers have to check the result.
GridModel* GridView::gridModel() const {
    return qobject_cast<GridModel*>(model());
}

// Only the vertical place comes from the cell. The left edge is counted from the start of the
// scrolled content, so the arrow stays at the left even when the first column has been moved
// elsewhere. Each level shifts it by one groupIndent.
QRect GridView::groupArrowRect(const QModelIndex& group) const {
    const QRect cell = visualRect(group);
    const int level = group.data(GridModel::GroupLevelRole).toInt();
    return QRect(-header_->offset() + level * groupIndent, cell.y(), groupIndent, cell.height());
}

void GridView::drawRow(QPainter* painter, const QStyleOptionViewItem& option,
                       const QModelIndex& index) const {
    GridModel* m = gridModel();
    if (!m || !m->isGroup(index)) {
        QTreeView::drawRow(painter, option, index);
        return;
    }
    painter->save();
    const QRect row(0, option.rect.y(), viewport()->width(), option.rect.height());
    const bool selected = selectionModel() && selectionModel()->isSelected(index);
    const QPalette& pal = option.palette;
    painter->fillRect(row, selected ? pal.color(QPalette::Highlight) : pal.color(QPalette::Button));
    const QColor textColor =
        selected ? pal.color(QPalette::HighlightedText) : pal.color(QPalette::ButtonText);

    QStyleOption arrow;
    arrow.initFrom(this);
    arrow.rect = groupArrowRect(index);
    // State_Children makes the style draw an expandable branch, and State_Open, added below, picks
    // its expanded form.
    arrow.state = QStyle::State_Children | QStyle::State_Item | QStyle::State_Enabled;
    if (isExpanded(index))
        arrow.state |= QStyle::State_Open;
    style()->drawPrimitive(QStyle::PE_IndicatorBranch, &arrow, painter, this);

    // Summaries under their columns; the caption runs up to the first of them.
    const int captionLeft = arrow.rect.right() + 4;
    // Taking the minimum makes the order of the columns irrelevant, which matters because sections
    // can be moved. With captionLeft 20 and summary cells starting at 400 and 200 the caption ends
    // at 196. A cell that begins left of the caption but reaches into it leaves the caption no
    // width, and one that ends before captionLeft does not limit it.
    int captionRight = row.right() - 4;
    painter->setPen(textColor);
    for (int c = 0; c < m->columnCount(); ++c) {
        if (header_->isSectionHidden(c))
            continue;
        const QString text = m->groupSummaryText(index, c);
        if (text.isEmpty())
            continue;
        const QRect cell(header_->sectionViewportPosition(c), row.y(), header_->sectionSize(c),
                         row.height());
        if (cell.right() > captionLeft)
            captionRight = std::min(captionRight, std::max(captionLeft, cell.left() - 4));
        painter->drawText(cell.adjusted(2, 0, -4, 0), Qt::AlignRight | Qt::AlignVCenter, text);
    }
    // Set only after the summaries, which keep the normal font, and before the caption is
    // measured, so that eliding counts the wider bold letters.
    QFont bold = painter->font();
    bold.setBold(true);
    painter->setFont(bold);
    const QRect caption(captionLeft, row.y(), captionRight - captionLeft, row.height());
    // In a very narrow viewport the caption's right edge can lie left of its start; the width is
    // then held at 0 instead of going negative.
    const QString text = painter->fontMetrics().elidedText(m->groupCaption(index), Qt::ElideRight,
                                                           std::max(0, caption.width()));
    painter->drawText(caption, Qt::AlignLeft | Qt::AlignVCenter, text);
    painter->setPen(gridLineColor(pal));
    painter->drawLine(row.bottomLeft(), row.bottomRight());
    painter->restore();
}

void GridView::mousePressEvent(QMouseEvent* event) {
    const QPoint pos = event->position().toPoint();
    const QModelIndex index = indexAt(pos);
    GridModel* m = gridModel();
    if (m && event->button() == Qt::LeftButton && m->isGroup(index) &&
        groupArrowRect(index).contains(pos)) {
        // A tree view hangs children on column 0, so expansion is asked and set there whichever
        // column lies under the arrow. Returning early keeps the base class from handling the same
        // press again.
        setCurrentIndex(index.siblingAtColumn(0));
        setExpanded(index.siblingAtColumn(0), !isExpanded(index.siblingAtColumn(0)));
        event->accept();
        return;
    }
    QTreeView::mousePressEvent(event);
}

void GridView::paintEvent(QPaintEvent* event) {
    QTreeView::paintEvent(event);
    if (model() && model()->rowCount() == 0) {
        // The base class has finished its own painter by now; two painters may not be active on
        // one viewport at a time.
        QPainter p(viewport());
        p.setPen(palette().color(QPalette::PlaceholderText));
        p.drawText(viewport()->rect().adjusted(0, 8, 0, 0), Qt::AlignHCenter | Qt::AlignTop,
                   gridText(texts::NoData));
    }
}

void GridView::scrollContentsBy(int dx, int dy) {
    QTreeView::scrollContentsBy(dx, dy);
    // Sent after the base class has moved the header, so section positions read by a receiver are
    // already the new ones. Vertical scrolling moves no column and sends nothing.
    if (dx != 0)
        emit horizontallyScrolled();
}

void GridView::keyPressEvent(QKeyEvent* event) {
    const bool drop = event->key() == Qt::Key_F4 ||
                      (event->key() == Qt::Key_Down && (event->modifiers() & Qt::AltModifier));
    // Without a current cell, or in a column without a memo box, the role gives an invalid value
    // and the key keeps its usual meaning.
    if (drop && currentIndex().data(GridModel::MemoPopupRole).isValid()) {
        emit memoRequested(currentIndex());
        return;
    }
    QTreeView::keyPressEvent(event);
}

// ---- GridDelegate --------------------------------------------------------------

QSize GridDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    // The same font height plus 4 is assumed by GridView::minimumSizeHint() for an empty grid;
    // change both together.
    size.setHeight(std::max(size.height(), option.fontMetrics.height() + 4));
    return size;
}

// Centres the style's indicator in the cell: a 14 by 14 tick in a cell centred on (50, 10) starts
// at (43, 3).
QRect GridDelegate::checkRect(const QStyleOptionViewItem& option) {
    const QStyle* style = option.widget ? option.widget->style() : QApplication::style();
    const int w = style->pixelMetric(QStyle::PM_IndicatorWidth, &option, option.widget);
    const int h = style->pixelMetric(QStyle::PM_IndicatorHeight, &option, option.widget);
    return QRect(option.rect.center().x() - w / 2, option.rect.center().y() - h / 2, w, h);
}

bool GridDelegate::onCurrentRow(const QStyleOptionViewItem& option, const QModelIndex& index) {
    const auto* view = qobject_cast<const QAbstractItemView*>(option.widget);
    if (!view)
        return false;
    const QModelIndex current = view->currentIndex();
    // Row numbers start again in each group, so the parent has to match as well. The column is
    // ignored: the whole row counts as current.
    return current.row() == index.row() && current.parent() == index.parent();
}

QRect GridDelegate::memoButtonRect(const QStyleOptionViewItem& option) {
    // Narrow cells give the button at most half their width, so one of 20 pixels gets 10. In a
    // cell from x = 0 to 99 the button covers 83 to 98, leaving the last pixel to the grid line.
    const int w = std::min(16, option.rect.width() / 2);
    return QRect(option.rect.right() - w, option.rect.top() + 1, w, option.rect.height() - 2);
}

void GridDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                         const QModelIndex& index) const {
    QStyleOptionViewItem opt(option);
    initStyleOption(&opt, index);
    const QWidget* widget = option.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    if (opt.features & QStyleOptionViewItem::HasCheckIndicator) {
        const Qt::CheckState state = opt.checkState;
        // The style would put the tick beside the text. With indicator and text removed it paints
        // just the background, selection and focus, and the tick is then drawn centred on top.
        opt.features &= ~QStyleOptionViewItem::HasCheckIndicator;
        opt.text.clear();
        style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);
        QStyleOptionViewItem check(opt);
        check.rect = checkRect(option);
        check.state &= ~QStyle::State_HasFocus;
        check.state |= state == Qt::Checked ? QStyle::State_On : QStyle::State_Off;
        style->drawPrimitive(QStyle::PE_IndicatorItemViewItemCheck, &check, painter, widget);
    } else if (index.data(GridModel::MemoPopupRole).isValid() && onCurrentRow(option, index)) {
        // The text area ends before the button, so long text is cut there and does not run beneath
        // it.
        opt.rect.setRight(memoButtonRect(option).left() - 1);
        style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);
        QStyleOptionButton button;
        // The widget cannot be null here, because onCurrentRow() is false without a view.
        button.initFrom(widget);
        button.rect = memoButtonRect(option);
        button.state |= QStyle::State_Raised;
        style->drawControl(QStyle::CE_PushButtonBevel, &button, painter, widget);
        QStyleOption arrow(button);
        arrow.rect = button.rect.adjusted(3, 3, -3, -3);
        style->drawPrimitive(QStyle::PE_IndicatorArrowDown, &arrow, painter, widget);
    } else {
        style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);
    }
    painter->save();
    painter->setPen(gridLineColor(option.palette));
    // Only the right and bottom edges are drawn, so neighbouring cells share one line. The
    // original option's rectangle is used because opt's may have been shortened for the button.
    painter->drawLine(option.rect.topRight(), option.rect.bottomRight());
    painter->drawLine(option.rect.bottomLeft(), option.rect.bottomRight());
    painter->restore();
}

bool GridDelegate::editorEvent(QEvent* event, QAbstractItemModel* model,
                               const QStyleOptionViewItem& option, const QModelIndex& index) {
    if (event->type() == QEvent::MouseButtonRelease &&
        index.data(GridModel::MemoPopupRole).isValid() && onCurrentRow(option, index)) {
        const auto* me = static_cast<QMouseEvent*>(event);
        if (me->button() == Qt::LeftButton &&
            memoButtonRect(option).contains(me->position().toPoint())) {
            emit memoRequested(index);
            return true;
        }
    }
    const Qt::ItemFlags flags = model->flags(index);
    const QVariant state = index.data(Qt::CheckStateRole);
    // Cells that cannot be ticked get the default handling. From here on the tick alone is
    // handled, and false hands the event back to the view.
    if (!(flags & Qt::ItemIsUserCheckable) || !(flags & Qt::ItemIsEnabled) || !state.isValid())
        return QStyledItemDelegate::editorEvent(event, model, option, index);
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseButtonRelease: {
        const auto* me = static_cast<QMouseEvent*>(event);
        if (me->button() != Qt::LeftButton || !checkRect(option).contains(me->position().toPoint()))
            return false;
        // The press goes on to the view, which makes the row current first.
        if (event->type() == QEvent::MouseButtonPress)
            return false;
        // Consumed so that a double click on the tick opens no editor; toggling is left to the
        // release.
        if (event->type() == QEvent::MouseButtonDblClick)
            return true;
        break;
    }
    case QEvent::KeyPress: {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key != Qt::Key_Space && key != Qt::Key_Select)
            return false;
        break;
    }
    default:
        return false;
    }
    // Any state other than checked becomes checked. The result of setData() tells the view whether
    // the event was used.
    const auto next = state.toInt() == Qt::Checked ? Qt::Unchecked : Qt::Checked;
    return model->setData(index, next, Qt::CheckStateRole);
}

// ---- GridFooter ----------------------------------------------------------------

GridFooter::GridFooter(GridView* view, QWidget* parent)
    : QWidget(parent)
    , view_(view) {
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

QSize GridFooter::sizeHint() const {
    return QSize(100, fontMetrics().height() + 8);
}

QRect GridFooter::cellRect(int column) const {
    // Footer and viewport are different widgets, so the viewport's left edge is translated through
    // global coordinates. With an origin of 1 and a section at -40 the cell starts at -39, partly
    // outside, and paintEvent() clips it.
    const int origin = mapFromGlobal(view_->viewport()->mapToGlobal(QPoint(0, 0))).x();
    const GridHeader* h = view_->gridHeader();
    return QRect(origin + h->sectionViewportPosition(column), 0, h->sectionSize(column), height());
}

QString GridFooter::text(int column) const {
    const GridModel* m = view_->gridModel();
    if (!m || column < 0 || column >= m->columnCount() ||
        view_->gridHeader()->isSectionHidden(column))
        return {};
    return m->summaryText(column);
}

QRect GridFooter::textRect(int column) const {
    // Left and right margins add up to textMargins, so a column as wide as its text plus
    // textMargins just fits.
    return cellRect(column).adjusted(4, 2, -(textMargins - 4), -2);
}

void GridFooter::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), palette().color(QPalette::Button));
    const GridModel* m = view_->gridModel();
    if (!m)
        return;
    const int origin = mapFromGlobal(view_->viewport()->mapToGlobal(QPoint(0, 0))).x();
    p.setClipRect(QRect(origin, 0, view_->viewport()->width(), height()));
    for (int c = 0; c < m->columnCount(); ++c) {
        const QString t = text(c);
        if (t.isEmpty())
            continue;
        const QRect cell = cellRect(c).adjusted(1, 2, -1, -2);
        p.setPen(palette().color(QPalette::Mid));
        // A one pixel outline extends one pixel beyond the given rectangle to the right and below,
        // hence the reduction.
        p.drawRect(cell.adjusted(0, 0, -1, -1));
        const Qt::Alignment a = m->column(c).alignment;
        // A column without a horizontal alignment of its own gets its summary on the right, even
        // if its cells are shown otherwise.
        const Qt::Alignment horizontal =
            a & Qt::AlignHorizontal_Mask ? a & Qt::AlignHorizontal_Mask : Qt::AlignRight;
        p.setPen(palette().color(QPalette::ButtonText));
        p.drawText(textRect(c), int(horizontal | Qt::AlignVCenter), t);
    }
}

// ---- GridFilterRow -------------------------------------------------------------

GridFilterRow::GridFilterRow(GridView* view, QWidget* parent)
    : QWidget(parent)
    , view_(view) {
    // The row lies on top of the header's viewport and has to cover it with its own background.
    setAutoFillBackground(true);
}

QSize GridFilterRow::sizeHint() const {
    // Measured on a temporary editor, so the height is known before rebuild() has created any.
    return QSize(100, QLineEdit().sizeHint().height());
}

QLineEdit* GridFilterRow::editor(int column) const {
    return column >= 0 && column < int(editors_.size()) ? editors_[size_t(column)] : nullptr;
}

// Needed whenever the set of columns changes, since editors are found by column number. The old
// ones are deleted at once, so this must not run inside a signal of one of them.
void GridFilterRow::rebuild() {
    for (QLineEdit* e : editors_)
        delete e;
    editors_.clear();
    const GridModel* m = view_->gridModel();
    if (!m)
        return;
    for (int c = 0; c < m->columnCount(); ++c) {
        auto* e = new QLineEdit(this);
        e->setObjectName(objectName() + QLatin1Char('_') + QString::number(c));
        e->setClearButtonEnabled(false);
        // textEdited() is sent only for the user's typing, so the setText() in showFilters() does
        // not come back as a new filter.
        connect(e, &QLineEdit::textEdited, this,
                [this, c](const QString& t) { emit textEdited(c, t); });
        editors_.push_back(e);
    }
    placeEditors();
    showFilters();
}

// The row starts at the header's left edge, so section positions apply unchanged. The model must
// still have a column for each editor, because column() does not check its index; after a change
// of columns call rebuild() first.
void GridFilterRow::placeEditors() {
    const GridModel* m = view_->gridModel();
    const GridHeader* h = view_->gridHeader();
    for (int c = 0; c < int(editors_.size()); ++c) {
        QLineEdit* e = editors_[size_t(c)];
        const bool shown = m && !h->isSectionHidden(c) && m->column(c).filterable;
        if (shown)
            e->setGeometry(h->sectionViewportPosition(c), 0, h->sectionSize(c), height());
        e->setVisible(shown);
    }
}

void GridFilterRow::showFilters() {
    const GridModel* m = view_->gridModel();
    for (int c = 0; c < int(editors_.size()); ++c) {
        QString text;
        if (m) {
            const auto it = m->filters().find(c);
            // These three kinds have no single text to show, so their editors stay empty. For the
            // others value(0) gives the first text, or an empty one if the list is empty.
            if (it != m->filters().end() && it->second.kind != ColumnFilter::Kind::Values &&
                it->second.kind != ColumnFilter::Kind::Blanks &&
                it->second.kind != ColumnFilter::Kind::NonBlanks)
                text = it->second.texts.value(0);
        }
        // setText() moves the cursor to the end, which would disturb someone typing in the middle
        // of the text, so an equal text is left alone.
        if (editors_[size_t(c)]->text() != text)
            editors_[size_t(c)]->setText(text);
    }
}

} // namespace ui
