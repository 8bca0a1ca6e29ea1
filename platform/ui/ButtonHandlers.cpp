#include "platform/ui/ButtonHandlers.h"

#include <QPushButton>
#include <QToolButton>

namespace ui {

namespace {

// QObject::receivers is protected; a member pointer named through a
// derived class reaches it for any object.
struct Receivers : QObject {
    static int of(const QObject& object) {
        auto receivers = &Receivers::receivers;
        return (object.*receivers)(SIGNAL(clicked(bool))) +
               (object.*receivers)(SIGNAL(toggled(bool)));
    }
};

int qtOwnConnections(const QAbstractButton& button) {
    if (qobject_cast<const QToolButton*>(&button)) {
        static const int own = Receivers::of(QToolButton());
        return own;
    }
    static const int own = Receivers::of(QPushButton());
    return own;
}

} // namespace

bool hasClickHandler(const QAbstractButton& button) {
    return Receivers::of(button) > qtOwnConnections(button);
}

void disableButtonsWithoutHandlers(QWidget& window) {
    for (QAbstractButton* b : window.findChildren<QAbstractButton*>()) {
        const bool pushOrTool = qobject_cast<QToolButton*>(b) || qobject_cast<QPushButton*>(b);
        // Buttons Qt builds into its own widgets (tab bar arrows) are not ours.
        if (pushOrTool && !b->objectName().isEmpty() && b->isEnabled() && !hasClickHandler(*b))
            b->setEnabled(false);
    }
}

} // namespace ui
