/*
 * Keeps control characters out of line edits by attaching a validator to them; empty text passes.
 */
#include "platform/ui/TextValidator.h"

#include <QLineEdit>

#include <algorithm>

namespace ui {

bool PrintableTextValidator::isPrintable(const QString& text) {
    return std::none_of(text.begin(), text.end(),
                        [](QChar c) { return c.category() == QChar::Other_Control; });
}

QValidator::State PrintableTextValidator::validate(QString& input, int&) const {
    // Invalid rather than Intermediate, so the field rejects the edit at once.
    return isPrintable(input) ? Acceptable : Invalid;
}

void refuseControlCharacters(QWidget* root) {
    for (QLineEdit* field : root->findChildren<QLineEdit*>()) {
        // Each validator is owned by its field and dies with it.
        if (!field->validator() && field->inputMask().isEmpty())
            field->setValidator(new PrintableTextValidator(field));
    }
}

} // namespace ui
