/*
 * Ties text widgets to one field of a query's current row. TFieldLink holds the query and the
 * field name, calls the widget's display function when the query signals a change, and puts edited
 * text into the field. TDBText only shows the value, while TDBEdit and TDBMemo also write; their
 * displaying_ flag keeps text set by display() from being written back.
 */
#include "common/DBControles.h"

#include "host/ModuleApplication.h"

#include <QTextCursor>

TFieldLink::TFieldLink(std::function<void()> display, QObject* parent)
    : QObject(parent)
    , display_(std::move(display)) {}

// The old connections go first, or the previous query would still trigger redraws. A null source
// connects nothing and leaves the widget showing empty text.
void TFieldLink::setDataSource(db::Query* source) {
    for (const QMetaObject::Connection& c : connections_)
        disconnect(c);
    connections_.clear();
    source_ = source;
    if (source) {
        auto redisplay = [this] { guarded([this] { display_(); }); };
        connections_ << connect(source, &db::Query::reset, this, redisplay);
        connections_ << connect(source, &db::Query::currentChanged, this, redisplay);
        connections_ << connect(source, &db::Query::rowChanged, this, redisplay);
        connections_ << connect(source, &QObject::destroyed, this, redisplay);
    }
    display_();
}

void TFieldLink::setDataField(const QString& name) {
    field_ = name;
    display_();
}

// Empty when there is no open query, current row or known field. text() then gives an empty string
// and write() returns false.
std::optional<db::Field> TFieldLink::Field() const {
    db::Query* q = source_.data();
    if (!q || !q->active() || q->currentRow() < 0 || field_.isEmpty())
        return std::nullopt;
    const int column = q->fieldIndex(field_);
    if (column < 0)
        return std::nullopt;
    return db::Field(*q, column);
}

QString TFieldLink::text() const {
    const std::optional<db::Field> f = Field();
    return f ? f->asString() : QString();
}

bool TFieldLink::write(const QString& text) {
    std::optional<db::Field> f = Field();
    if (!f)
        return false;
    if (source_->state() != db::Query::State::Edit)
        source_->edit();
    // Clearing the box stores null, not an empty text.
    f->setValue(text.isEmpty() ? db::Variant::null() : db::Variant(text));
    return true;
}

TMemo::TMemo(QWidget* parent)
    : QPlainTextEdit(parent) {
    connect(this, &QPlainTextEdit::textChanged, this, &TMemo::enforceMaxLength);
}

void TMemo::setMaxLength(int length) {
    maxLength_ = length;
    enforceMaxLength();
}

// Removing text emits textChanged again, and trimming_ stops that inner call. A limit of 0 or less
// means no limit.
void TMemo::enforceMaxLength() {
    if (maxLength_ <= 0 || trimming_)
        return;
    const int excess = int(toPlainText().size()) - maxLength_;
    if (excess <= 0)
        return;
    trimming_ = true;
    // What was just typed or pasted ends at the caret: drop its tail.
    QTextCursor cursor = textCursor();
    const int end = cursor.position();
    // With limit 10, 13 characters and the caret at 8, positions 5 to 8 go. With the caret at 2
    // too little lies before it, so the text is cut after position 10.
    if (end >= excess) {
        cursor.setPosition(end - excess);
        cursor.setPosition(end, QTextCursor::KeepAnchor);
    } else {
        cursor.setPosition(maxLength_);
        cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
    }
    cursor.removeSelectedText();
    setTextCursor(cursor);
    trimming_ = false;
}

TDBText::TDBText(QWidget* parent)
    : QLabel(parent)
    , link_(new TFieldLink([this] { display(); }, this)) {}

void TDBText::display() {
    setText(link_->text());
}

TDBEdit::TDBEdit(QWidget* parent)
    : QLineEdit(parent)
    , link_(new TFieldLink([this] { display(); }, this)) {
    connect(this, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (!displaying_)
            guarded([&] { link_->write(text); });
    });
}

void TDBEdit::display() {
    const QString text = link_->text();
    // Setting equal text again would move the caret to the end while the user is typing.
    if (text == this->text())
        return;
    displaying_ = true;
    setText(text);
    displaying_ = false;
}

TDBMemo::TDBMemo(QWidget* parent)
    : TMemo(parent)
    , link_(new TFieldLink([this] { display(); }, this)) {
    // TMemo connected its trimming first and Qt calls slots in that order, so the text written is
    // already within the limit.
    connect(this, &QPlainTextEdit::textChanged, this, [this] {
        if (!displaying_)
            guarded([this] { link_->write(toPlainText()); });
    });
}

void TDBMemo::display() {
    const QString text = link_->text();
    if (text == toPlainText())
        return;
    displaying_ = true;
    setPlainText(text);
    displaying_ = false;
}
