#pragma once

#include "platform/db/RowCache.h"
#include "platform/db/SqlText.h"
#include "platform/db/Variant.h"

#include <QObject>
#include <QStringList>

#include <functional>
#include <vector>

namespace db {

class Database;
class Query;

// A named parameter of a statement, bound with a type.
class Param {
public:
    enum class Type { Unbound, Null, Text, Integer, Float, Date, DateTime };

    explicit Param(const QString& name = {})
        : name_(name) {}

    const QString& name() const { return name_; }
    Type type() const { return type_; }
    bool isBound() const { return type_ != Type::Unbound; }

    void setText(const QString& v); // an empty text is bound as null
    void setInteger(std::int64_t v);
    void setFloat(double v);
    void setDate(const QDate& v);
    void setDateTime(const QDateTime& v);
    void setNull();
    void setValue(const Variant& v); // by the value's kind
    void clear() { type_ = Type::Unbound; }

    Variant value() const;
    // The text the server receives; isNull tells a null apart.
    QByteArray serverText(bool& isNull) const;

private:
    QString name_;
    Type type_ = Type::Unbound;
    Variant value_;
};

// One field of the current row of a Query.
class Field {
public:
    Field(Query& q, int column)
        : q_(&q)
        , column_(column) {}
    QString name() const;
    Variant value() const;
    bool isNull() const;
    QString asString() const;
    double asFloat() const;
    int asInteger() const;
    QDateTime asDateTime() const;
    void setValue(const Variant& v); // the dataset must be in edit mode
    int index() const { return column_; }

private:
    Query* q_;
    int column_;
};

// A statement on the connection: SQL as lines, named parameters, all result
// rows cached in the client, navigation, and local edits of the cached rows
// that are never written back.
class Query : public QObject {
    Q_OBJECT
public:
    using Event = std::function<void(Query&)>;
    enum class State { Inactive, Browse, Edit };

    explicit Query(Database& database, QObject* parent = nullptr);
    ~Query() override;

    Database* database() const { return db_; }
    // Moves the query to another connection; closes it first.
    void setDatabase(Database& database);

    // SQL text. Changing it closes the query and re-reads the parameter list,
    // keeping the values of parameters whose names stay.
    QStringList sql() const { return lines_; }
    QString sqlText() const { return lines_.join(QLatin1Char('\n')); }
    void setSql(const QStringList& lines);
    void setSqlText(const QString& text);
    void addLine(const QString& line);
    void clearSql();

    const std::vector<Param>& params() const { return params_; }
    int paramCount() const { return int(params_.size()); }
    Param& param(const QString& name); // throws when the text has no such parameter
    Param* findParam(const QString& name);
    Param& param(int index) { return params_[size_t(index)]; }

    void open();
    void close();
    bool active() const { return state_ != State::Inactive; }
    State state() const { return state_; }
    int execSql(); // returns the rows affected
    int rowsAffected() const { return rowsAffected_; }

    // Navigation over the cached rows; row numbers count from 1.
    void first();
    void next();
    void prior();
    void last();
    bool eof() const { return eof_; }
    bool bof() const { return bof_; }
    int recordCount() const { return cache_.rowCount(); }
    int recNo() const { return recordCount() ? current_ + 1 : 0; }
    void setRecNo(int recNo);
    int currentRow() const { return current_; } // from 0; -1 when empty
    void moveTo(int row);
    bool locate(const QString& field, const Variant& value);
    bool isEmpty() const { return recordCount() == 0; }

    // Fields of the current row and cells of any row.
    int fieldCount() const { return cache_.columnCount(); }
    QString fieldName(int column) const { return cache_.column(column).name; }
    Variant::Kind fieldKind(int column) const { return cache_.column(column).kind; }
    int fieldIndex(const QString& name) const { return cache_.columnIndex(name); }
    Field field(const QString& name); // throws when absent
    Field fieldByName(const QString& name) { return field(name); }
    Field field(int column) { return Field(*this, column); }
    Variant value(int row, int column) const { return cache_.value(row, column); }
    double number(int row, int column) const { return cache_.number(row, column); }
    QString text(int row, int column) const { return cache_.text(row, column); }
    bool isNull(int row, int column) const { return cache_.isNull(row, column); }
    const RowCache& cache() const { return cache_; }

    // Local edits of the current row.
    void edit();
    void post();
    void cancel();
    void setFieldValue(int column, const Variant& v);
    Variant fieldValue(int column) const;
    // Edits any cached row at once (a tick posted straight from a grid).
    void setCell(int row, int column, const Variant& v);

    void disableControls();
    void enableControls();
    bool controlsDisabled() const { return disabled_ > 0; }

    Event beforeOpen, afterOpen, afterScroll, beforeClose, afterClose;

    // Called by Database when it goes away first.
    void detachFromDatabase();

signals:
    void reset();                 // opened, closed or refreshed: re-read everything
    void currentChanged(int row); // the current row moved
    void rowChanged(int row);     // a cached row was edited
    void stateChanged();

private:
    void reparse();
    void bindValues(struct BoundValues& out) const;
    void withInference(struct BoundValues& values, const std::function<void()>& run);
    void scrolled();
    void notifyReset();
    void requireActive() const;

    Database* db_;
    QStringList lines_;
    ParsedSql parsed_;
    std::vector<Param> params_;
    RowCache cache_;
    State state_ = State::Inactive;
    int current_ = -1;
    bool eof_ = true;
    bool bof_ = true;
    int rowsAffected_ = 0;
    int disabled_ = 0;
    std::vector<std::pair<int, Variant>> pending_; // edits not yet posted
    std::vector<int> textTyped_;                   // placeholders the server could not type
};

} // namespace db
