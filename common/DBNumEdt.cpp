/*
 * Ties a number box to one field of a query's current row, in both directions. Signals of the
 * query lead to display(), which rewrites the text from the field, and to editingChanged(), which
 * unlocks the line edit while the record is in edit mode. In the other direction the key hooks
 * call editRecord() before a key reaches the line edit, the text change sets modified_, and
 * UpdateRecord() checks the range and stores the value through writeField(). displaying_ keeps
 * text set by display() from counting as typing.
 */
#include "common/DBNumEdt.h"

#include "host/ErrorRouting.h"
#include "platform/db/DbError.h"

#include <QKeyEvent>

#include <cmath>

namespace {

constexpr char16_t Backspace = 8;
constexpr char16_t CtrlV = 22;
constexpr char16_t CtrlX = 24;
constexpr char16_t Escape = 27;

using Kind = db::Variant::Kind;

bool isIntegral(Kind kind) {
    switch (kind) {
    case Kind::SmallInt:
    case Kind::Integer:
    case Kind::Byte:
    case Kind::Int64:
    case Kind::Word:
    case Kind::LongWord:
        return true;
    default:
        return false;
    }
}

// Numbers stand to the right, everything else to the left.
Qt::Alignment alignmentOf(Kind kind) {
    switch (kind) {
    case Kind::Single:
    case Kind::Double:
    case Kind::Currency:
        return Qt::AlignRight;
    default:
        return isIntegral(kind) ? Qt::AlignRight : Qt::AlignLeft;
    }
}

// A null field counts as zero, so an empty column shows as a formatted 0.
long double numberOf(const db::Field& field) {
    const db::Variant value = field.value();
    return value.isNull() ? 0 : value.toDouble();
}

} // namespace

TDBNumEdit::TDBNumEdit(QWidget* parent)
    : TCustomNumEdit(parent) {
    QLineEdit::setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    QLineEdit::setReadOnly(true);
    // Text set by the key filter of the base, such as a switched sign, also counts as a change by
    // the user; text set by display() does not.
    connect(this, &QLineEdit::textChanged, this, [this] {
        if (!displaying_)
            modified_ = true;
    });
}

TDBNumEdit::~TDBNumEdit() {
    // Left to the QObject destructor, the connections would outlive the members that their
    // handlers use.
    unlink();
}

void TDBNumEdit::unlink() {
    for (const QMetaObject::Connection& link : links_)
        disconnect(link);
    links_.clear();
}

void TDBNumEdit::setDataSource(db::Query* source) {
    if (source == source_)
        return;
    unlink();
    source_ = source;
    if (source) {
        // Also serves destroyed: Qt clears source_ before it emits that signal, so display() then
        // finds no field and empties the text.
        auto refresh = [this] {
            guarded([this] {
                display();
                editingChanged();
            });
        };
        links_ << connect(source, &db::Query::reset, this, refresh);
        links_ << connect(source, &db::Query::currentChanged, this,
                          [this] { guarded([this] { display(); }); });
        links_ << connect(source, &db::Query::rowChanged, this, [this](int row) {
            guarded([this, row] {
                // Changes to other rows of the query do not concern this control.
                if (source_ && row == source_->currentRow())
                    display();
            });
        });
        links_ << connect(source, &db::Query::stateChanged, this,
                          [this] { guarded([this] { editingChanged(); }); });
        // The dataset going away leaves the control unbound.
        links_ << connect(source, &QObject::destroyed, this, refresh);
    }
    display();
    editingChanged();
}

void TDBNumEdit::setDataField(const QString& name) {
    dataField_ = name;
    display();
    editingChanged();
}

void TDBNumEdit::setReadOnly(bool readOnly) {
    readOnly_ = readOnly;
    editingChanged();
}

// Looks the column up by name on each call, so the result follows a reopened query or a new field
// name.
std::optional<db::Field> TDBNumEdit::Field() const {
    db::Query* query = source_.data();
    if (!query || !query->active() || dataField_.isEmpty())
        return std::nullopt;
    const int column = query->fieldIndex(dataField_);
    if (column < 0)
        return std::nullopt;
    return db::Field(*query, column);
}

bool TDBNumEdit::sourceOpen() const {
    return source_ && source_->active();
}

bool TDBNumEdit::canModify() const {
    // Field() has to come before isEmpty(): it yields nothing for a null source_, which keeps the
    // pointer from being followed.
    return !readOnly_ && Field() && !source_->isEmpty();
}

bool TDBNumEdit::editing() const {
    return canModify() && source_->state() == db::Query::State::Edit;
}

bool TDBNumEdit::editRecord() {
    if (!canModify())
        return false;
    if (source_->state() != db::Query::State::Edit)
        source_->edit();
    // The state is read again after edit(), so true means the query really is in edit mode.
    return editing();
}

void TDBNumEdit::editingChanged() {
    // The qualified call matters: this class's own setReadOnly() calls editingChanged() and would
    // recurse without end.
    QLineEdit::setReadOnly(!editing());
}

void TDBNumEdit::display() {
    // Leaves the text and modified_ as they are while the query holds its controls still.
    if (source_ && source_->controlsDisabled())
        return;
    const std::optional<db::Field> field = Field();
    displaying_ = true;
    if (!field) {
        QLineEdit::setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        setText(QString());
    } else {
        const Qt::Alignment wanted = alignmentOf(source_->fieldKind(field->index()));
        if ((alignment() & Qt::AlignHorizontal_Mask) != wanted)
            QLineEdit::setAlignment(wanted | Qt::AlignVCenter);
        const long double value = numberOf(*field);
        // While the user can edit, the text has no group separators; otherwise it has. In an
        // English locale with two decimals, 1234.5 is 1234.50 or 1,234.50.
        setText(focused_ && canModify() ? numedit::fixed(value, Decimals())
                                        : numedit::number(value, Decimals()));
        if (hasFocus() && !editing())
            selectAll();
    }
    displaying_ = false;
    // Text and field agree again, so UpdateRecord() has nothing to write.
    modified_ = false;
    update();
}

void TDBNumEdit::Reset() {
    display();
    selectAll();
}

void TDBNumEdit::UpdateRecord() {
    if (!modified_)
        return;
    const std::optional<db::Field> field = Field();
    if (!field)
        return;
    const long double value = textValue();
    // Thrown before the field is touched and with modified_ still set, so a later call checks the
    // same text again.
    if (rangeCheckApplies() && !inRange(value))
        throw Abort();
    writeField(*field, value);
    modified_ = false;
}

void TDBNumEdit::writeField(db::Field field, long double value) {
    // The value travels as the general text the field would parse.
    const Kind kind = source_->fieldKind(field.index());
    if (kind == Kind::Text) {
        field.setValue(db::Variant(numedit::general(value)));
        return;
    }
    // Rounded to 15 significant digits, so a typed 0.1 is stored as the double closest to 0.1.
    const double number = numedit::generalValue(value);
    if (isIntegral(kind)) {
        // 2.0 is stored as 2, while 2.5 raises the error and leaves the field unchanged.
        if (number != std::trunc(number))
            throw db::Error(
                QStringLiteral("'%1' is not a valid integer value").arg(numedit::general(value)));
        field.setValue(db::Variant::ofKind(kind, std::int64_t(number)));
        return;
    }
    if (kind == Kind::Single || kind == Kind::Double || kind == Kind::Currency)
        field.setValue(db::Variant::ofKind(kind, number));
    else
        field.setValue(db::Variant(number));
}

void TDBNumEdit::CutToClipboard() {
    // editRecord() goes first; isReadOnly() then reads the line edit's own flag, which
    // editingChanged() keeps in step with the query's state.
    if (editRecord() && !isReadOnly())
        cut();
}

void TDBNumEdit::PasteFromClipboard() {
    if (editRecord() && !isReadOnly())
        paste();
}

QString TDBNumEdit::DisplayText() const {
    // A closed query shows a blank box, not a zero.
    return sourceOpen() ? TCustomNumEdit::DisplayText() : QString();
}

void TDBNumEdit::doEnter() {
    // Must be set before display(), which picks the ungrouped format by it.
    focused_ = true;
    if ((alignment() & Qt::AlignHorizontal_Mask) != Qt::AlignLeft)
        update();
    display();
    selectAll();
    emit OnEnter();
    update();
}

void TDBNumEdit::doExit() {
    try {
        UpdateRecord();
    } catch (...) {
        selectAll();
        // The base has already marked the control as left; this undoes that and takes the focus
        // back, so the user can correct the value. focused_ is still true at this point.
        keepFocus();
        throw;
    }
    focused_ = false;
    // Reads the field back, so the box shows what was stored, grouped now that focused_ is false.
    display();
    setCursorPosition(0);
    emit OnExit();
}

void TDBNumEdit::decimalsChanged() {
    display();
}

bool TDBNumEdit::rangeCheckApplies() const {
    return sourceOpen() && TCustomNumEdit::rangeCheckApplies();
}

bool TDBNumEdit::prepareTextChange() {
    // The key filter asks this before it rewrites the text itself; false leaves the text alone.
    return editRecord() && !isReadOnly();
}

void TDBNumEdit::finishKey(QChar& key) {
    if (key == QChar(Escape)) {
        // A null key tells the base to type nothing.
        key = QChar();
        Reset();
        return;
    }
    // These keys change the text, so the record must be in edit mode before the base passes them
    // on. Ctrl+C is left out because copying changes nothing.
    const bool editingKey = (key >= u'0' && key <= u'9') || key == numedit::decimalSeparator() ||
                            key == QChar(Backspace) || key == QChar(CtrlX) || key == QChar(CtrlV);
    if (editingKey)
        editRecord();
}

void TDBNumEdit::nonCharacterKey(const QKeyEvent& event) {
    const bool shiftInsert =
        event.key() == Qt::Key_Insert && (event.modifiers() & Qt::ShiftModifier);
    // Delete and Shift+Insert yield no character and so bypass finishKey(); the base calls this
    // before the line edit gets the key.
    if (event.key() == Qt::Key_Delete || shiftInsert)
        editRecord();
}

QColor TDBNumEdit::disabledTextColor() const {
    return QColor(Qt::gray);
}
