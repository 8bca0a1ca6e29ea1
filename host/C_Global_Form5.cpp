/*
 * Builds a dialog with a white toolbar strip across its top, where derived windows put their own
 * buttons. The strip places its spacer, toolbar and rule by hand whenever it is resized, while the
 * buttons inside the toolbar sit in a horizontal layout. The functions that add, insert and
 * reorder buttons work on that one layout, so its order is the order on screen. The first ordinary
 * show centres the window.
 */
#include "host/C_Global_Form5.h"

#include <QAbstractButton>
#include <QFontDatabase>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLayout>
#include <QPainter>
#include <QResizeEvent>
#include <QScreen>
#include <QShowEvent>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr int StripHeight = 37;
constexpr int SpacerHeight = 5;
constexpr int ToolBarHeight = 30;
constexpr int BevelHeight = 3;
constexpr QSize ToolButtonSize(70, 26);

// A child widget does not fill its background by default, so without the auto fill the white would
// not appear.
void paintWhite(QWidget* w) {
    QPalette pal = w->palette();
    pal.setColor(QPalette::Window, Qt::white);
    pal.setColor(QPalette::Button, Qt::white);
    w->setPalette(pal);
    w->setAutoFillBackground(true);
}

// The rule under the toolbar: a lowered line along the bottom edge.
class BottomLineBevel : public QFrame {
public:
    using QFrame::QFrame;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        // At the bevel's height of 3, y is 1: dark on row 1, light on row 2. Row 0 stays
        // unpainted, so the toolbar pixel under it shows through.
        const int y = height() - 2;
        p.setPen(palette().color(QPalette::Dark));
        p.drawLine(0, y, width() - 1, y);
        p.setPen(palette().color(QPalette::Light));
        p.drawLine(0, y + 1, width() - 1, y + 1);
    }
};

// The strip keeps its children at fixed heights from its edges; the bevel
// overlaps the toolbar's last pixel, as the strip is one pixel short of all three.
class ToolBarStrip : public QFrame {
public:
    using QFrame::QFrame;
    // The form's constructor must set these three before the first resize event, which Qt holds
    // back while the strip is hidden; resizeEvent() uses them unchecked.
    QWidget* top = nullptr;
    QWidget* bar = nullptr;
    QWidget* bevel = nullptr;

protected:
    void resizeEvent(QResizeEvent* event) override {
        QFrame::resizeEvent(event);
        const int w = width();
        top->setGeometry(0, 0, w, SpacerHeight);
        bar->setGeometry(0, SpacerHeight, w, ToolBarHeight);
        bevel->setGeometry(0, height() - BevelHeight, w, BevelHeight);
        bevel->raise();
    }
};

} // namespace

TF_Global_Form5::TF_Global_Form5(QWidget* parent)
    : QDialog(parent) {
    setWindowTitle(QStringLiteral("<Inserir um Título>"));
    setFont(formFont());
    QPalette pal = palette();
    pal.setColor(QPalette::Window, pal.color(QPalette::Button));
    pal.setColor(QPalette::WindowText, Qt::white);
    setPalette(pal);
    // This fixes both the minimum and the maximum size, so a derived window that can be resized
    // must lift both, as TF_Single_Form5 does.
    setFixedSize(398, 210);

    auto* strip = new ToolBarStrip(this);
    Panel_ToolBar = strip;
    Panel_ToolBar->setObjectName(QStringLiteral("Panel_ToolBar"));
    Panel_ToolBar->setFrameShape(QFrame::NoFrame);
    Panel_ToolBar->setFixedHeight(StripHeight);
    paintWhite(Panel_ToolBar);

    Panel_TopToolBar = new QFrame(Panel_ToolBar);
    Panel_TopToolBar->setObjectName(QStringLiteral("Panel_TopToolBar"));
    Panel_TopToolBar->setFrameShape(QFrame::NoFrame);
    paintWhite(Panel_TopToolBar);

    ToolBar1 = new QFrame(Panel_ToolBar);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->setFrameShape(QFrame::NoFrame);
    paintWhite(ToolBar1);
    toolBarLayout_ = new QHBoxLayout(ToolBar1);
    toolBarLayout_->setContentsMargins(0, 0, 0, 0);
    toolBarLayout_->setSpacing(0);
    toolBarLayout_->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    Panel_Separator_1 = new QFrame(ToolBar1);
    Panel_Separator_1->setObjectName(QStringLiteral("Panel_Separator_1"));
    Panel_Separator_1->setFrameShape(QFrame::NoFrame);
    Panel_Separator_1->setFixedSize(1, 26);
    paintWhite(Panel_Separator_1);
    toolBarLayout_->addWidget(Panel_Separator_1);

    Bevel_Panel = new BottomLineBevel(Panel_ToolBar);
    Bevel_Panel->setObjectName(QStringLiteral("Bevel_Panel"));

    strip->top = Panel_TopToolBar;
    strip->bar = ToolBar1;
    strip->bevel = Bevel_Panel;

    formLayout_ = new QVBoxLayout(this);
    formLayout_->setContentsMargins(0, 0, 0, 0);
    formLayout_->setSpacing(0);
    formLayout_->addWidget(Panel_ToolBar, 0, Qt::AlignTop);
}

TF_Global_Form5::~TF_Global_Form5() = default;

QFont TF_Global_Form5::formFont() {
    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    font.setPointSize(8);
    return font;
}

QToolButton* TF_Global_Form5::newToolButton(const QString& name, const QString& caption,
                                            const QIcon& glyph, const QString& hint) {
    auto* button = new QToolButton(ToolBar1);
    button->setObjectName(name);
    button->setText(caption);
    button->setIcon(glyph);
    button->setIconSize(QSize(12, 12));
    button->setToolTip(hint);
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    button->setAutoRaise(false);
    // As wide as the caption needs ("&Desbloquear", "&Consulta Etiqueta"),
    // also once a window changes the caption or the font. A glyph over the
    // caption needs more height than the strip's buttons without one;
    // descenders ("Bloquear") must not be cut.
    button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // The Fixed policy follows sizeHint(), and this is its floor: a caption needing 55 pixels
    // gives 70, one needing 95 gives 95.
    button->setMinimumWidth(ToolButtonSize.width());
    // The hint depends on caption, icon and style, so it is read after they are set; with a glyph
    // the height lies between 26 and 33.
    button->setFixedHeight(glyph.isNull() ? ToolButtonSize.height()
                                          : std::clamp(button->sizeHint().height(),
                                                       ToolButtonSize.height(), StripHeight - 4));
    addToolBarWidget(button);
    return button;
}

void TF_Global_Form5::addToolBarWidget(QWidget* widget) {
    toolBarLayout_->addWidget(widget);
}

void TF_Global_Form5::insertToolBarWidget(QWidget* before, QWidget* widget) {
    const int at = toolBarLayout_->indexOf(before);
    // When `before` is not in the toolbar, the widget goes to the end.
    toolBarLayout_->insertWidget(at < 0 ? toolBarLayout_->count() : at, widget);
}

// Each listed widget moves to the end in turn, so unlisted ones come first in their old order: A,
// B, C with the order C, A becomes B, C, A.
void TF_Global_Form5::arrangeToolBar(const QList<QWidget*>& order) {
    for (QWidget* widget : order) {
        // A widget that is not in the toolbar is skipped, since addWidget() would adopt it.
        if (toolBarLayout_->indexOf(widget) < 0)
            continue;
        toolBarLayout_->removeWidget(widget);
        toolBarLayout_->addWidget(widget);
    }
}

void TF_Global_Form5::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // A maximized window fills its screen; moving it would drop that state.
    if (centred_ || event->spontaneous() ||
        (windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)))
        return;
    // Later shows leave the window where the user moved it. A maximized show returns before this,
    // so a later normal one still centres.
    centred_ = true;
    const QScreen* where = screen() ? screen() : QGuiApplication::primaryScreen();
    if (!where)
        return;
    // frameGeometry() includes the title bar and move() places the frame's corner, so the whole
    // frame is centred, not just the client area.
    QRect frame = frameGeometry();
    frame.moveCenter(where->availableGeometry().center());
    move(frame.topLeft());
}
