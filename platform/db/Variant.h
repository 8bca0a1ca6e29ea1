#pragma once

#include <QDateTime>
#include <QString>

#include <cstdint>
#include <variant>

namespace db {

// A dynamically typed value: what lookups return and what fields hold.
class Variant {
public:
    enum class Kind {
        Empty,
        Null,
        SmallInt, // 16-bit signed
        Integer,  // 32-bit signed
        Byte,     // 8-bit unsigned
        Single,
        Double,
        Currency,
        DateTime,
        Text,
        Boolean,
        Int64,
        Word,     // 16-bit unsigned
        LongWord, // 32-bit unsigned
    };

    Variant() = default; // Empty
    Variant(int v)
        : kind_(Kind::Integer)
        , data_(std::int64_t(v)) {}
    Variant(double v)
        : kind_(Kind::Double)
        , data_(v) {}
    Variant(bool v)
        : kind_(Kind::Boolean)
        , data_(std::int64_t(v)) {}
    Variant(std::int64_t v)
        : kind_(Kind::Int64)
        , data_(v) {}
    Variant(const QString& v)
        : kind_(Kind::Text)
        , data_(v) {}
    Variant(const char* v)
        : Variant(QString::fromUtf8(v)) {}
    Variant(const QDateTime& v)
        : kind_(Kind::DateTime)
        , data_(v) {}
    Variant(const QDate& v)
        : Variant(QDateTime(v, QTime(0, 0))) {}

    static Variant null();
    static Variant ofKind(Kind kind, std::int64_t v);
    static Variant ofKind(Kind kind, double v);

    Kind kind() const { return kind_; }
    bool isNull() const { return kind_ == Kind::Null || kind_ == Kind::Empty; }
    bool isNumeric() const;
    bool isIntegral() const;

    // Text form: numbers with the locale's decimal separator and no grouping,
    // date-times as dd/mm/yyyy plus the time when it is not midnight, text as is,
    // null and empty as empty text.
    QString toString() const;
    double toDouble() const;      // throws on text that is no number
    std::int64_t toInt64() const; // rounds floating values
    int toInt() const;
    bool toBool() const;
    QDateTime toDateTime() const; // throws on text that is no date

    bool operator==(const Variant& other) const;

private:
    Kind kind_ = Kind::Empty;
    std::variant<std::monostate, std::int64_t, double, QString, QDateTime> data_;
};

// Date-times as days since 30/12/1899 with the time of day as the fraction.
double toDays(const QDateTime& dt);
QDateTime fromDays(double days);

// "dd/mm/yyyy", with " hh:mm:ss" appended when the time is not midnight.
QString dateTimeText(const QDateTime& dt);
// Parses "dd/mm/yyyy" with an optional time; an invalid QDateTime when it is no date.
QDateTime parseDateTimeText(const QString& text);

} // namespace db
