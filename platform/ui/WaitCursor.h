#pragma once

#include <QObject>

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
};

} // namespace ui
