#pragma once

#include <QObject>

#include <functional>

class QWidget;

namespace ui {

// The hourglass while it lives, also when the work fails. A modal window
// that the work opens meanwhile (a warning, a question) shows the normal
// cursor, since it waits for the user, not the other way round.
//
//     { const ui::WaitCursor busy; query.open(); }
class WaitCursor {
public:
    explicit WaitCursor(Qt::CursorShape shape = Qt::WaitCursor);
    ~WaitCursor();
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;

    // Another shape for the rest of the wait (Qt::BusyCursor once something
    // can still be clicked).
    void change(Qt::CursorShape shape);

    // For the rest of the wait the user's input reaches only `allowed` and
    // its children (a panel with "Cancelar"); Esc anywhere runs `onEscape`.
    void allowInputOnlyTo(QWidget* allowed, std::function<void()> onEscape);

    // Installs the application-wide filter behind the two features above.
    // Call it at start-up: a filter installed while an event is being
    // filtered makes Qt hand that event to the other filters twice.
    static void prepare();
    // Removes it again, before the code that made it goes (a module unloaded
    // while the application lives on).
    static void release();

private:
    bool restricting_ = false;
};

} // namespace ui
