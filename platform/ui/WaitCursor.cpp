#include "platform/ui/WaitCursor.h"

#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QSet>
#include <QWidget>

namespace ui {

namespace {

// While any WaitCursor lives: every modal window that shows pushes the
// normal cursor over the hourglass and takes it away as it hides.
class ModalWindowsShowTheArrow : public QObject {
public:
    ~ModalWindowsShowTheArrow() override {
        for (qsizetype i = 0; i < arrowFor_.size(); ++i)
            QApplication::restoreOverrideCursor();
    }
    bool eventFilter(QObject* watched, QEvent* event) override {
        const QEvent::Type type = event->type();
        if ((type != QEvent::Show && type != QEvent::Hide) || !watched->isWidgetType())
            return false;
        auto* w = static_cast<QWidget*>(watched);
        if (!w->isWindow() || !w->isModal())
            return false;
        if (type == QEvent::Show && !arrowFor_.contains(w)) {
            arrowFor_.insert(w);
            QApplication::setOverrideCursor(QCursor(Qt::ArrowCursor));
        } else if (type == QEvent::Hide && arrowFor_.remove(w)) {
            QApplication::restoreOverrideCursor();
        }
        return false;
    }

private:
    QSet<QObject*> arrowFor_;
};

int depth = 0;
ModalWindowsShowTheArrow* watcher = nullptr;

} // namespace

WaitCursor::WaitCursor(Qt::CursorShape shape) {
    if (!qApp)
        return;
    if (depth++ == 0) {
        watcher = new ModalWindowsShowTheArrow;
        qApp->installEventFilter(watcher);
    }
    QApplication::setOverrideCursor(QCursor(shape));
}

WaitCursor::~WaitCursor() {
    if (!qApp)
        return;
    QApplication::restoreOverrideCursor();
    if (--depth == 0) {
        delete watcher; // removes itself as a filter
        watcher = nullptr;
    }
}

void WaitCursor::change(Qt::CursorShape shape) {
    if (qApp)
        QApplication::changeOverrideCursor(QCursor(shape));
}

} // namespace ui
