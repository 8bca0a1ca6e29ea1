/*
 * Runs one SQL statement with named parameters and serves its whole result from memory. Changing
 * the SQL parses it again and rebuilds the parameter list; open() then turns the parameters into
 * server text, streams the rows into a RowCache and puts the cursor on the first one. Navigation,
 * Field reads and edits work on that cache and on the pending edits, and signals tell views what
 * moved or changed. Parameters need a value before open() or execSql(). The Database keeps track
 * of its queries through attach and detach.
 */
#include "platform/db/Query.h"

#include "platform/db/Connection.h"
#include "platform/db/Database.h"

#include <QLocale>
#include <QRegularExpression>

#include <algorithm>

namespace db {

namespace {

// Server type identifiers of the built-in types the cache stores natively.
enum : Oid {
    BoolOid = 16,
    Int8Oid = 20,
    Int2Oid = 21,
    Int4Oid = 23,
    OidOid = 26,
    Float4Oid = 700,
    Float8Oid = 701,
    NumericOid = 1700,
    DateOid = 1082,
    TimestampOid = 1114,
    TimestampTzOid = 1184,
    TextOid = 25,
};

// "$3" of "could not determine data type of parameter $3", else -1.
int uninferredParameter(const Error& e) {
    // SQLSTATE 42P18 is PostgreSQL's indeterminate_datatype; an error with another code is left to
    // the caller.
    if (e.sqlState() != QLatin1String("42P18"))
        return -1;
    const qsizetype at = e.message().lastIndexOf(QLatin1Char('$'));
    if (at < 0)
        return -1;
    bool ok = false;
    // Takes the digits up to the first other character and counts from 0, as the placeholder list
    // does: "$3" followed by a line break gives "3", returned as 2.
    const int n =
        e.message().mid(at + 1).section(QRegularExpression(QStringLiteral("\\D")), 0, 0).toInt(&ok);
    return ok ? n - 1 : -1;
}

// Sets both outputs for every type. Number is the starting storage, so only dates and text
// override it, and a type not listed here is kept as the server's own text.
void describe(Oid type, Variant::Kind& kind, RowCache::Storage& storage) {
    storage = RowCache::Storage::Number;
    switch (type) {
    case BoolOid:
        kind = Variant::Kind::Boolean;
        break;
    case Int2Oid:
        kind = Variant::Kind::SmallInt;
        break;
    case Int4Oid:
        kind = Variant::Kind::Integer;
        break;
    // Whole numbers beyond 32 bits and decimals read as floating point, as
    // numeric columns always did for the module.
    case Int8Oid:
    case OidOid:
    case Float4Oid:
    case Float8Oid:
    case NumericOid:
        kind = Variant::Kind::Double;
        break;
    case DateOid:
    case TimestampOid:
    case TimestampTzOid:
        kind = Variant::Kind::DateTime;
        storage = RowCache::Storage::DateTime;
        break;
    default:
        kind = Variant::Kind::Text;
        storage = RowCache::Storage::Text;
        break;
    }
}

} // namespace

// ---- Param ------------------------------------------------------------------

void Param::setText(const QString& v) {
    type_ = v.isEmpty() ? Type::Null : Type::Text;
    value_ = v.isEmpty() ? Variant::null() : Variant(v);
}

void Param::setInteger(std::int64_t v) {
    type_ = Type::Integer;
    value_ = Variant(v);
}

void Param::setFloat(double v) {
    type_ = Type::Float;
    value_ = Variant(v);
}

void Param::setDate(const QDate& v) {
    if (!v.isValid())
        return setNull();
    type_ = Type::Date;
    value_ = Variant(v);
}

void Param::setDateTime(const QDateTime& v) {
    if (!v.isValid())
        return setNull();
    type_ = Type::DateTime;
    value_ = Variant(v);
}

void Param::setNull() {
    type_ = Type::Null;
    value_ = Variant::null();
}

// Date kinds and text go through their own setters, so an invalid date or an empty text still ends
// up as null. Kinds not listed, Boolean among them, are bound as whole numbers. The result is
// never Type::Date, because a Variant date is bound with its time.
void Param::setValue(const Variant& v) {
    using K = Variant::Kind;
    switch (v.kind()) {
    case K::Empty:
    case K::Null:
        return setNull();
    case K::Text:
        return setText(v.toString());
    case K::DateTime:
        return setDateTime(v.toDateTime());
    case K::Single:
    case K::Double:
    case K::Currency:
        return setFloat(v.toDouble());
    default:
        return setInteger(v.toInt64());
    }
}

Variant Param::value() const {
    // clear() resets only the type and leaves the old value in place, so the type decides whether
    // there is a value to return.
    return isBound() ? value_ : Variant();
}

// Unbound and null both set isNull; the empty array returned with them carries no meaning of its
// own.
QByteArray Param::serverText(bool& isNull) const {
    isNull = false;
    switch (type_) {
    case Type::Unbound:
    case Type::Null:
        isNull = true;
        return {};
    case Type::Text:
        return value_.toString().toUtf8();
    case Type::Integer:
        return QByteArray::number(qlonglong(value_.toInt64()));
    case Type::Float:
        // Seventeen significant digits are enough for a double to come back from its decimal text
        // unchanged.
        return QByteArray::number(value_.toDouble(), 'g', 17);
    case Type::Date:
        // Sends only the day; a DateTime parameter also sends the clock time down to milliseconds,
        // with no zone.
        return value_.toDateTime().date().toString(Qt::ISODate).toLatin1();
    case Type::DateTime:
        return value_.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")).toLatin1();
    }
    return {};
}

// ---- Field ------------------------------------------------------------------

QString Field::name() const {
    // A Field holds just the query and a column number, so it follows the cursor: after next() the
    // same Field reads the new row. It must not outlive its Query.
    return q_->fieldName(column_);
}
Variant Field::value() const {
    return q_->fieldValue(column_);
}
bool Field::isNull() const {
    return value().isNull();
}
QString Field::asString() const {
    return value().toString();
}
double Field::asFloat() const {
    return value().toDouble();
}
int Field::asInteger() const {
    return value().toInt();
}
QDateTime Field::asDateTime() const {
    return value().toDateTime();
}
void Field::setValue(const Variant& v) {
    q_->setFieldValue(column_, v);
}

// ---- Query ------------------------------------------------------------------

Query::Query(Database& database, QObject* parent)
    : QObject(parent)
    , db_(&database) {
    db_->attach(this);
}

Query::~Query() {
    // db_ is null here if the Database went away first and called detachFromDatabase().
    if (db_)
        db_->detach(this);
}

void Query::setDatabase(Database& database) {
    if (db_ == &database)
        return;
    // Closing comes first so that the close events still see the old database.
    close();
    if (db_)
        db_->detach(this);
    db_ = &database;
    db_->attach(this);
}

// Runs while the Database is going away, so it raises no events or signals. With db_ null, a later
// open() or execSql() throws until setDatabase() supplies another one.
void Query::detachFromDatabase() {
    cache_.clear();
    state_ = State::Inactive;
    db_ = nullptr;
}

void Query::setSql(const QStringList& lines) {
    close();
    lines_ = lines;
    reparse();
}

void Query::setSqlText(const QString& text) {
    setSql(text.split(QLatin1Char('\n')));
}

void Query::addLine(const QString& line) {
    close();
    lines_ << line;
    reparse();
}

void Query::clearSql() {
    setSql({});
}

void Query::reparse() {
    parsed_ = parseSql(sqlText());
    // The remembered positions belong to the placeholders of the old text and would mark the wrong
    // ones in the new text.
    textTyped_.clear();
    std::vector<Param> fresh;
    for (const QString& name : parsed_.names) {
        Param p(name);
        // Names are matched without regard to case, and the old Param is copied whole, type and
        // value included.
        if (const Param* old = findParam(name))
            p = *old;
        fresh.push_back(p);
    }
    // Replaces the vector, so a Param pointer or reference obtained before a change of the SQL
    // must be fetched again.
    params_ = std::move(fresh);
}

Param* Query::findParam(const QString& name) {
    for (Param& p : params_)
        if (p.name().compare(name, Qt::CaseInsensitive) == 0)
            return &p;
    return nullptr;
}

Param& Query::param(const QString& name) {
    if (Param* p = findParam(name))
        return *p;
    throw Error(QStringLiteral("Parameter '%1' not found").arg(name));
}

// Fills one slot per placeholder, not per parameter: if the placeholders refer to parameters 0, 1
// and 0, the first parameter is converted twice. A type of 0 leaves the choice to the server.
void Query::bindValues(BoundValues& out) const {
    // Sized once before the loop, because values[] points into the byte arrays of storage[]. The
    // structure must stay alive and unchanged in size until the statement has been sent.
    out.storage.resize(parsed_.placeholders.size());
    out.values.resize(parsed_.placeholders.size());
    out.types.assign(parsed_.placeholders.size(), 0);
    for (size_t k = 0; k < parsed_.placeholders.size(); ++k) {
        const Param& p = params_[size_t(parsed_.placeholders[k])];
        // Dates are typed so that day arithmetic (":FIM + 0.99999") resolves;
        // everything else is left for the server to infer from its context,
        // as a literal would be, unless it had no context to infer from.
        if (p.type() == Param::Type::Date || p.type() == Param::Type::DateTime)
            out.types[k] = TimestampOid;
        else if (std::find(textTyped_.begin(), textTyped_.end(), int(k)) != textTyped_.end())
            out.types[k] = TextOid;
        // An unbound parameter is an error, whereas one set to null goes out as a null pointer.
        if (!p.isBound())
            throw Error(QStringLiteral("No value for parameter '%1'").arg(p.name()), {}, sqlText());
        bool isNull = false;
        out.storage[k] = p.serverText(isNull);
        out.values[k] = isNull ? nullptr : out.storage[k].constData();
    }
}

// Runs the statement again each time the server names a parameter it cannot type. Every retry
// turns one more placeholder into text, and one that is text already is rethrown, so the loop ends
// after at most one retry per placeholder.
void Query::withInference(BoundValues& values, const std::function<void()>& run) {
    for (;;) {
        try {
            run();
            return;
        } catch (const Error& e) {
            // A parameter the server could not type (":X IS NULL" alone) is
            // text, as it would be with a typed binding; then try again.
            const int k = uninferredParameter(e);
            // Inside a transaction the failed statement has already aborted it, so a second
            // attempt could only fail and the first error is passed on.
            if (k < 0 || size_t(k) >= values.types.size() || values.types[size_t(k)] == TextOid ||
                db_->inTransaction())
                throw;
            // Remembered for the life of this SQL text, so the next bindValues() types the
            // placeholder at once and saves the failed round trip.
            textTyped_.push_back(k);
            values.types[size_t(k)] = TextOid;
        }
    }
}

void Query::requireActive() const {
    if (!active())
        throw Error(QStringLiteral("Cannot perform this operation on a closed dataset"));
}

void Query::open() {
    if (active())
        return;
    if (!db_)
        throw Error(QStringLiteral("Query has no database"));
    // Runs before the parameters are read, so the handler can still set them.
    if (beforeOpen)
        beforeOpen(*this);
    BoundValues values;
    bindValues(values);
    Connection& conn = db_->connection();

    // Rows go into a local cache first. If the statement fails, the exception leaves the query
    // closed with its members as they were.
    RowCache cache;
    auto onHeader = [&](const PGresult* r) {
        const int n = PQnfields(r);
        for (int c = 0; c < n; ++c) {
            Variant::Kind kind;
            RowCache::Storage storage;
            describe(PQftype(r, c), kind, storage);
            cache.addColumn(QString::fromUtf8(PQfname(r, c)), kind, storage);
        }
    };
    auto onRow = [&](const PGresult* r, int row) {
        cache.appendRow([&](int col, int& length) -> const char* {
            // Only an empty value can be a null.
            length = PQgetlength(r, row, col);
            return length == 0 && PQgetisnull(r, row, col) ? nullptr : PQgetvalue(r, row, col);
        });
    };
    withInference(values, [&] {
        // A failed attempt may already have added columns, so each attempt starts with an empty
        // cache.
        cache = RowCache();
        conn.stream(parsed_.text, values, onHeader, onRow, true);
    });

    // Cache, state and cursor are all set before the first signal, so a receiver sees an open
    // query. With three rows the cursor is 0 and only bof is set; with none it is -1 and both
    // flags are set.
    cache_ = std::move(cache);
    state_ = State::Browse;
    current_ = cache_.rowCount() ? 0 : -1;
    bof_ = true;
    eof_ = cache_.rowCount() == 0;
    notifyReset();
    emit stateChanged();
    if (afterOpen)
        afterOpen(*this);
    scrolled();
}

void Query::close() {
    if (!active())
        return;
    // The handler can still read the rows and the current record.
    if (beforeClose)
        beforeClose(*this);
    // Edits that were not posted are dropped here, not written to the cache.
    pending_.clear();
    cache_.clear();
    state_ = State::Inactive;
    current_ = -1;
    bof_ = eof_ = true;
    notifyReset();
    emit stateChanged();
    if (afterClose)
        afterClose(*this);
}

// Leaves the cached rows, the state and the cursor alone; only the affected count changes.
int Query::execSql() {
    if (!db_)
        throw Error(QStringLiteral("Query has no database"));
    BoundValues values;
    bindValues(values);
    Connection& conn = db_->connection();
    withInference(values, [&] { rowsAffected_ = conn.exec(parsed_.text, values, true); });
    return rowsAffected_;
}

void Query::notifyReset() {
    if (!controlsDisabled())
        emit reset();
}

// disableControls() holds back the signal but not afterScroll, which runs in either case.
void Query::scrolled() {
    if (!controlsDisabled())
        emit currentChanged(current_);
    if (afterScroll)
        afterScroll(*this);
}

// Takes a row counted from 0 and clamps it: with 10 rows, 25 goes to 9 and -4 to 0. An open edit
// is posted first, since pending values belong to the current row. Moving to the row already
// current clears the flags but raises no scroll event.
void Query::moveTo(int row) {
    requireActive();
    if (state_ == State::Edit)
        post();
    const int count = recordCount();
    if (count == 0) {
        bof_ = eof_ = true;
        return;
    }
    row = std::clamp(row, 0, count - 1);
    const bool moved = row != current_;
    current_ = row;
    bof_ = eof_ = false;
    if (moved)
        scrolled();
}

void Query::first() {
    moveTo(0);
    // Set after the move, because moveTo() clears both flags.
    bof_ = true;
}

void Query::last() {
    moveTo(recordCount() - 1);
    eof_ = true;
}

void Query::next() {
    // Stepping past the end keeps the cursor on the last row and only sets eof, which is what ends
    // a loop over the rows. With three rows, next() at row 2 leaves current_ at 2.
    requireActive();
    if (current_ + 1 >= recordCount()) {
        eof_ = true;
        return;
    }
    moveTo(current_ + 1);
}

void Query::prior() {
    requireActive();
    if (current_ <= 0) {
        bof_ = true;
        return;
    }
    moveTo(current_ - 1);
}

void Query::setRecNo(int recNo) {
    moveTo(recNo - 1);
}

// Scans from the top and stops at the first equal value; without a match the cursor stays where it
// was. It compares cached values, so pending edits are not seen.
bool Query::locate(const QString& name, const Variant& value) {
    requireActive();
    const int col = field(name).index();
    for (int r = 0; r < recordCount(); ++r) {
        if (cache_.value(r, col) == value) {
            moveTo(r);
            return true;
        }
    }
    return false;
}

Field Query::field(const QString& name) {
    const int col = fieldIndex(name);
    if (col < 0)
        throw Error(QStringLiteral("Field '%1' not found").arg(name));
    return Field(*this, col);
}

Variant Query::fieldValue(int column) const {
    if (!active() || current_ < 0)
        return Variant::null();
    // Pending values come first, so a field reads back what was just assigned to it before post().
    for (const auto& [col, v] : pending_)
        if (col == column)
            return v;
    return cache_.value(current_, column);
}

void Query::edit() {
    requireActive();
    if (current_ < 0)
        throw Error(QStringLiteral("Cannot edit an empty dataset"));
    if (state_ != State::Edit) {
        state_ = State::Edit;
        emit stateChanged();
    }
}

// Keeps at most one pending entry per column, the latest; the cache itself is untouched until
// post().
void Query::setFieldValue(int column, const Variant& v) {
    if (state_ != State::Edit)
        throw Error(QStringLiteral("Dataset not in edit or insert mode"));
    for (auto& [col, old] : pending_)
        if (col == column) {
            old = v;
            return;
        }
    pending_.emplace_back(column, v);
}

void Query::post() {
    if (state_ != State::Edit)
        return;
    for (const auto& [col, v] : pending_)
        cache_.setValue(current_, col, v);
    pending_.clear();
    // The state changes before the signals go out, so a handler that reads fields gets the posted
    // values from the cache.
    state_ = State::Browse;
    emit rowChanged(current_);
    emit stateChanged();
}

void Query::cancel() {
    if (state_ != State::Edit)
        return;
    pending_.clear();
    state_ = State::Browse;
    // The cache did not change, but fieldValue() showed the pending values until now, so views
    // have to read the row again.
    emit rowChanged(current_);
    emit stateChanged();
}

// Writes straight to the cache without edit mode and without moving the cursor. The row counts
// from 0 and must exist.
void Query::setCell(int row, int column, const Variant& v) {
    requireActive();
    cache_.setValue(row, column, v);
    if (!controlsDisabled())
        emit rowChanged(row);
}

void Query::disableControls() {
    ++disabled_;
}

void Query::enableControls() {
    // Calls nest: after two disableControls() only the second enableControls() signals, once for
    // everything held back. Surplus calls are ignored.
    if (disabled_ > 0 && --disabled_ == 0) {
        emit reset();
        emit currentChanged(current_);
    }
}

} // namespace db
