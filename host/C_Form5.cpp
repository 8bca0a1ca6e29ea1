#include "host/C_Form5.h"

#include "host/ErrorRouting.h"
#include "platform/ui/TextValidator.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QIcon>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QTableView>
#include <QTextEdit>
#include <QToolButton>

namespace {

constexpr char16_t Enter = 13;

// The character a key types, as the first platform delivered it to key-press
// handlers: Enter, Esc and Backspace as control characters, Ctrl+letter as
// its control code; Tab belongs to focus navigation and types nothing.
QChar characterOf(const QKeyEvent& e) {
    switch (e.key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return QChar(Enter);
    case Qt::Key_Escape:
        return QChar(27);
    case Qt::Key_Backspace:
        return QChar(8);
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        return {};
    default:
        break;
    }
    const Qt::KeyboardModifiers mods = e.modifiers();
    if ((mods & Qt::ControlModifier) && !(mods & Qt::AltModifier) && e.key() >= Qt::Key_A &&
        e.key() <= Qt::Key_Z)
        return QChar(char16_t(e.key() - Qt::Key_A + 1));
    const QString text = e.text();
    if (!text.isEmpty() && text.at(0).isPrint())
        return text.at(0);
    return {};
}

bool isEscape(const QEvent& e) {
    return static_cast<const QKeyEvent&>(e).matches(QKeySequence::Cancel);
}

bool isMultiLine(const QWidget* w) {
    return qobject_cast<const QPlainTextEdit*>(w) || qobject_cast<const QTextEdit*>(w);
}

// A cell editor open inside a grid: Enter is the editor's, to commit the cell.
bool isInsideItemView(const QWidget* w) {
    for (const QWidget* p = w->parentWidget(); p && !p->isWindow(); p = p->parentWidget())
        if (qobject_cast<const QAbstractItemView*>(p))
            return true;
    return false;
}

// The column after the current one in the order the user sees, skipping
// hidden columns; after the last comes the first.
int nextColumn(const QAbstractItemView& view, int column, int count) {
    const auto* table = qobject_cast<const QTableView*>(&view);
    if (!table)
        return (column + 1) % count;
    const QHeaderView* header = table->horizontalHeader();
    const int visual = header->visualIndex(column);
    for (int step = 1; step <= count; ++step) {
        const int candidate = header->logicalIndex((visual + step) % count);
        if (!header->isSectionHidden(candidate))
            return candidate;
    }
    return column;
}

void moveToNextColumn(QAbstractItemView& view) {
    const QModelIndex current = view.currentIndex();
    const QAbstractItemModel* model = view.model();
    if (!model || !current.isValid())
        return;
    const int count = model->columnCount(current.parent());
    if (count <= 0)
        return;
    const int column = nextColumn(view, current.column(), count);
    view.setCurrentIndex(model->index(current.row(), column, current.parent()));
}

// An open door with an arrow leaving through it.
QPixmap drawSair(int size, bool enabled) {
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(size / 12.0, size / 12.0);
    const QColor door = enabled ? QColor(128, 64, 0) : QColor(160, 160, 160);
    const QColor arrow = enabled ? QColor(192, 0, 0) : QColor(128, 128, 128);
    p.setPen(QPen(door, 1.0));
    p.setBrush(enabled ? QColor(255, 224, 160) : QColor(224, 224, 224));
    p.drawRect(QRectF(1.5, 0.5, 6, 11));
    p.setPen(Qt::NoPen);
    p.setBrush(arrow);
    QPainterPath path;
    path.moveTo(4, 5);
    path.lineTo(8, 5);
    path.lineTo(8, 3);
    path.lineTo(11.5, 6);
    path.lineTo(8, 9);
    path.lineTo(8, 7);
    path.lineTo(4, 7);
    path.closeSubpath();
    p.drawPath(path);
    return pixmap;
}

} // namespace

void FormDeleter::operator()(TF_Single_Form5* form) const {
    if (!form)
        return;
    form->BeforeDestruction();
    delete form;
}

TF_Single_Form5::TF_Single_Form5(QWidget* parent)
    : TF_Global_Form5(parent) {
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    setMinimumSize(0, 0);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    resize(398, 210);
    QPalette pal = palette();
    pal.setColor(QPalette::WindowText, Qt::black);
    setPalette(pal);

    B_Sair = new QToolButton(ToolBar1);
    B_Sair->setObjectName(QStringLiteral("B_Sair"));
    B_Sair->setText(QStringLiteral("&Sair"));
    B_Sair->setToolTip(QStringLiteral("Fechar a tela"));
    B_Sair->setIcon(sairGlyph());
    B_Sair->setIconSize(QSize(12, 12));
    B_Sair->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    B_Sair->setAutoRaise(true);
    B_Sair->setFocusPolicy(Qt::NoFocus);
    B_Sair->setFixedSize(65, 26);
    QFont bold = formFont();
    bold.setBold(true);
    B_Sair->setFont(bold);
    QPalette navy = B_Sair->palette();
    navy.setColor(QPalette::ButtonText, QColor(0, 0, 128));
    B_Sair->setPalette(navy);
    insertToolBarWidget(Panel_Separator_1, B_Sair);
    onEvent(B_Sair, &QToolButton::clicked, this, &TF_Single_Form5::B_SairClick);

    PopupMenu3 = new QMenu(this);
    PopupMenu3->setObjectName(QStringLiteral("PopupMenu3"));
    Sair1 = new QAction(QStringLiteral("&Sair"), this);
    Sair1->setObjectName(QStringLiteral("Sair1"));
    Sair1->setShortcut(QKeySequence(Qt::Key_Escape));
    Sair1->setShortcutContext(Qt::WindowShortcut);
    PopupMenu3->addAction(Sair1);
    addAction(Sair1);
    onEvent(Sair1, &QAction::triggered, this, &TF_Single_Form5::Sair1Click);

    if (QCoreApplication::instance())
        QCoreApplication::instance()->installEventFilter(this);
}

TF_Single_Form5::~TF_Single_Form5() = default;

void TF_Single_Form5::AfterConstruction() {
    if (created_)
        return;
    created_ = true;
    FormCreate();
    // Text fields take no control characters (a pasted NUL would cut a label
    // number short); fields with their own check keep it.
    ui::refuseControlCharacters(this);
}

void TF_Single_Form5::BeforeDestruction() {
    if (destroyed_)
        return;
    destroyed_ = true;
    FormDestroy();
}

void TF_Single_Form5::FormCreate() {
    // Windows painted before this one catch up first.
    QCoreApplication::processEvents();
}

void TF_Single_Form5::FormShow() {}

void TF_Single_Form5::FormDestroy() {}

void TF_Single_Form5::FormKeyDown(QObject*, int&, Qt::KeyboardModifiers) {}

void TF_Single_Form5::FormKeyPress(QObject*, QChar& Key) {
    if (Key != QChar(Enter))
        return;
    QWidget* control = focusWidget();
    if (!control)
        return;
    if (auto* grid = qobject_cast<QAbstractItemView*>(control)) {
        // The grid still gets the key.
        moveToNextColumn(*grid);
        return;
    }
    // A push button takes Enter as its click, before the window sees it.
    if (isMultiLine(control) || isInsideItemView(control) || qobject_cast<QPushButton*>(control))
        return;
    Key = QChar();
    focusNextChild();
}

void TF_Single_Form5::B_SairClick() {
    close();
}

void TF_Single_Form5::Sair1Click() {
    // The click signal itself, since click() does nothing on a disabled button.
    emit B_Sair->clicked(false);
}

QIcon TF_Single_Form5::sairGlyph() {
    QIcon icon;
    for (int size : {12, 24}) {
        icon.addPixmap(drawSair(size, true), QIcon::Normal);
        icon.addPixmap(drawSair(size, false), QIcon::Disabled);
    }
    return icon;
}

bool TF_Single_Form5::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::ShortcutOverride && isEscape(*event) &&
        QApplication::activePopupWidget()) {
        // An Esc pressed while a popup is open (a drop-down list, a calendar,
        // a menu) is the popup's, not Sair1's. A drop-down list closes already
        // on this check, after which the window's shortcut would match too.
        event->accept();
    } else if (event->type() == QEvent::KeyPress && watched->isWidgetType()) {
        auto* widget = static_cast<QWidget*>(watched);
        // Only the first delivery, to the focused control: a key the control
        // ignores travels on to its parents and is seen here again.
        QWidget* target = focusWidget() ? focusWidget() : this;
        if (widget == target && widget->window() == this)
            return previewKey(widget, static_cast<QKeyEvent*>(event));
    }
    return TF_Global_Form5::eventFilter(watched, event);
}

bool TF_Single_Form5::previewKey(QObject* receiver, QKeyEvent* key) {
    bool consumed = false;
    guarded([&] {
        int code = key->key();
        // The control the key is for, so that handlers can tell fields apart.
        FormKeyDown(receiver, code, key->modifiers());
        if (code == 0) {
            consumed = true;
            return;
        }
        QChar character = characterOf(*key);
        if (character.isNull())
            return;
        FormKeyPress(receiver, character);
        consumed = character.isNull();
    });
    if (consumed)
        key->accept();
    return consumed;
}

bool TF_Single_Form5::event(QEvent* event) {
    if (event->type() == QEvent::DeferredDelete)
        guarded([this] { BeforeDestruction(); });
    return TF_Global_Form5::event(event);
}

void TF_Single_Form5::showEvent(QShowEvent* event) {
    TF_Global_Form5::showEvent(event);
    if (event->spontaneous())
        return;
    guarded([this] { FormShow(); });
}

void TF_Single_Form5::setVisible(bool visible) {
    // A window constructed without create() runs its creation handler before
    // it first shows, outside the show processing.
    if (visible && !created_)
        guarded([this] { AfterConstruction(); });
    TF_Global_Form5::setVisible(visible);
}

void TF_Single_Form5::contextMenuEvent(QContextMenuEvent* event) {
    PopupMenu3->popup(event->globalPos());
    event->accept();
}
