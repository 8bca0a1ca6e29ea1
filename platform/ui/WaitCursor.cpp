#include "platform/ui/WaitCursor.h"

#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QKeyEvent>
#include <QPointer>
#include <QSet>
#include <QWidget>

namespace ui {

namespace {

bool isUserInput(QEvent::Type type) {
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::ContextMenu:
    case QEvent::Close:
        return true;
    default:
        return false;
    }
}

// One filter for the application's life. While a WaitCursor lives, every
// modal window that shows pushes the normal cursor over the hourglass and
// takes it away as it hides; while input is restricted, the rest of the
// application takes none (a click elsewhere could start more work on a
// busy connection).
class BusyFilter : public QObject {
public:
    int depth = 0;
    QPointer<QWidget> allowed;
    bool restricted = false;
    std::function<void()> onEscape;

    void releaseArrows() {
        for (qsizetype i = 0; i < arrowFor_.size(); ++i)
            QApplication::restoreOverrideCursor();
        arrowFor_.clear();
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (!watched->isWidgetType())
            return false;
        auto* w = static_cast<QWidget*>(watched);
        const QEvent::Type type = event->type();
        if (depth > 0 && (type == QEvent::Show || type == QEvent::Hide) && w->isWindow() &&
            w->isModal()) {
            if (type == QEvent::Show && !arrowFor_.contains(w)) {
                arrowFor_.insert(w);
                QApplication::setOverrideCursor(QCursor(Qt::ArrowCursor));
            } else if (type == QEvent::Hide && arrowFor_.remove(w)) {
                QApplication::restoreOverrideCursor();
            }
            return false;
        }
        if (!restricted || !isUserInput(type))
            return false;
        if (allowed && allowed->isAncestorOf(w) && type != QEvent::Close)
            return false;
        if (type == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape &&
            onEscape)
            onEscape();
        // An accepted override keeps the window's shortcuts (Esc: Sair) quiet.
        if (type == QEvent::ShortcutOverride)
            event->accept();
        if (type == QEvent::Close)
            event->ignore();
        return true;
    }

private:
    QSet<QObject*> arrowFor_;
};

QPointer<BusyFilter> filter;

BusyFilter* busyFilter() {
    WaitCursor::prepare();
    return filter.data();
}

} // namespace

void WaitCursor::prepare() {
    if (filter || !qApp)
        return;
    filter = new BusyFilter;
    filter->setParent(qApp);
    qApp->installEventFilter(filter);
}

void WaitCursor::release() {
    delete filter.data(); // removes itself from the application's filters
}

WaitCursor::WaitCursor(Qt::CursorShape shape) {
    if (!qApp)
        return;
    ++busyFilter()->depth;
    QApplication::setOverrideCursor(QCursor(shape));
}

WaitCursor::~WaitCursor() {
    if (!qApp || !filter)
        return;
    if (restricting_) {
        filter->restricted = false;
        filter->allowed = nullptr;
        filter->onEscape = nullptr;
    }
    QApplication::restoreOverrideCursor();
    if (--filter->depth == 0)
        filter->releaseArrows();
}

void WaitCursor::change(Qt::CursorShape shape) {
    if (qApp)
        QApplication::changeOverrideCursor(QCursor(shape));
}

void WaitCursor::allowInputOnlyTo(QWidget* allowed, std::function<void()> onEscape) {
    if (!qApp)
        return;
    BusyFilter* f = busyFilter();
    f->allowed = allowed;
    f->onEscape = std::move(onEscape);
    f->restricted = true;
    restricting_ = true;
}

} // namespace ui
