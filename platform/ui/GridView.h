#pragma once

#include <QHeaderView>
#include <QLineEdit>
#include <QStyledItemDelegate>
#include <QTreeView>

#include <vector>

namespace ui {

class GridModel;

// Column titles with room below them for the filter row, which lives inside
// the header so that it sits between the titles and the rows.
class GridHeader : public QHeaderView {
    Q_OBJECT
public:
    explicit GridHeader(QWidget* parent = nullptr);
    void setFilterRow(QWidget* row); // shown under the titles while visible
    QWidget* filterRow() const { return filterRow_; }
    void setHotTracking(bool on);
    QSize sizeHint() const override;
    // The width a column's title needs, margins and sort arrow included.
    int titleWidth(int logicalIndex) const { return sectionSizeFromContents(logicalIndex).width(); }

protected:
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int extraHeight() const;
    void placeFilterRow();

    QWidget* filterRow_ = nullptr;
};

// The rows: a tree view whose first level may be groups. Group rows are
// painted across the whole row with their caption and the group summaries
// under their columns; tick cells show a centred check box.
class GridView : public QTreeView {
    Q_OBJECT
public:
    explicit GridView(QWidget* parent = nullptr);

    GridModel* gridModel() const;
    GridHeader* gridHeader() const { return header_; }
    // The rectangle of a group row's expand arrow, in viewport coordinates.
    QRect groupArrowRect(const QModelIndex& group) const;
    static constexpr int groupIndent = 18;
    // The view keeps room for this many rows under the titles when its window
    // is short of height (0: no such floor).
    void setMinimumRows(int rows);
    QSize minimumSizeHint() const override;
    void reset() override;

signals:
    void horizontallyScrolled();
    void memoRequested(const QModelIndex& index); // F4, Alt+Down or a memo cell's button

protected:
    void drawRow(QPainter* painter, const QStyleOptionViewItem& option,
                 const QModelIndex& index) const override;
    void drawBranches(QPainter*, const QRect&, const QModelIndex&) const override {}
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    GridHeader* header_;
    int minimumRows_ = 0;
};

// Paints tick cells as a centred check box that toggles on a click or the
// space bar, and thin grid lines around every cell.
class GridDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;
    // Room above and below the text, so that underscores and descenders show.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    static QRect checkRect(const QStyleOptionViewItem& option);
    // The button of a memo cell on the current row.
    static QRect memoButtonRect(const QStyleOptionViewItem& option);

signals:
    void memoRequested(const QModelIndex& index);

private:
    static bool onCurrentRow(const QStyleOptionViewItem& option, const QModelIndex& index);
};

// The footer under the rows: each column's summary, aligned with its title.
class GridFooter : public QWidget {
    Q_OBJECT
public:
    GridFooter(GridView* view, QWidget* parent = nullptr);
    QString text(int column) const; // as shown
    QSize sizeHint() const override;
    QRect cellRect(int column) const;
    QRect textRect(int column) const;     // where the text goes inside the cell
    static constexpr int textMargins = 9; // cell width less text width

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    GridView* view_;
};

// One text box per column under the titles: typing filters the column's rows
// to those whose text contains what was typed.
class GridFilterRow : public QWidget {
    Q_OBJECT
public:
    GridFilterRow(GridView* view, QWidget* parent = nullptr);
    QLineEdit* editor(int column) const;
    void rebuild();      // one box per column of the model
    void placeEditors(); // follows the titles' positions and sizes
    void showFilters();  // shows the text filters in force
    QSize sizeHint() const override;

signals:
    void textEdited(int column, const QString& text);

private:
    GridView* view_;
    std::vector<QLineEdit*> editors_;
};

} // namespace ui
