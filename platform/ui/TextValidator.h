#pragma once

#include <QValidator>

class QLineEdit;
class QWidget;

namespace ui {

// Refuses text with control characters (a NUL byte, a line break, a tab...):
// a one-line field never needs them, and a NUL would cut the value short on
// its way to the server.
class PrintableTextValidator : public QValidator {
    Q_OBJECT
public:
    using QValidator::QValidator;
    State validate(QString& input, int& pos) const override;
    static bool isPrintable(const QString& text);
};

// Gives every one-line field under `root` that checks nothing itself (no
// validator, no input mask) a PrintableTextValidator.
void refuseControlCharacters(QWidget* root);

} // namespace ui
