#pragma once

class QAbstractButton;
class QWidget;

namespace ui {

// True when something listens to the button's clicks or toggles, beyond
// what Qt itself wires into a button of its class.
bool hasClickHandler(const QAbstractButton& button);

// Disables the push and tool buttons of `window` that nothing listens to:
// a button that can be pressed must do something. Call it once the window
// is wired.
void disableButtonsWithoutHandlers(QWidget& window);

} // namespace ui
