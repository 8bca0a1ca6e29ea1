#include "platform/db/Variant.h"

#include "platform/db/DbError.h"

#include <QLocale>

#include <cmath>

namespace db {

namespace {

const QDateTime& dayZero() {
    static const QDateTime zero(QDate(1899, 12, 30), QTime(0, 0), Qt::UTC);
    return zero;
}

QString numberText(double v) {
    // 15 significant digits hide binary rounding: 0.1 + 0.2 shows as 0.3, with the locale's
    // decimal sign.
    QString text = QString::number(v, 'g', 15);
    return text.replace(QLatin1Char('.'), QLocale().decimalPoint());
}

} // namespace

Variant Variant::null() {
    Variant v;
    v.kind_ = Kind::Null;
    return v;
}

Variant Variant::ofKind(Kind kind, std::int64_t v) {
    Variant result(v);
    result.kind_ = kind;
    return result;
}

// The kind is not checked against the data: Boolean, Text and DateTime make toString() read
// another type than double, and std::get would throw.
Variant Variant::ofKind(Kind kind, double v) {
    Variant result(v);
    result.kind_ = kind;
    return result;
}

bool Variant::isNumeric() const {
    return std::holds_alternative<std::int64_t>(data_) || std::holds_alternative<double>(data_);
}

bool Variant::isIntegral() const {
    return std::holds_alternative<std::int64_t>(data_);
}

QString Variant::toString() const {
    switch (kind_) {
    case Kind::Empty:
    case Kind::Null:
        return {};
    case Kind::Text:
        return std::get<QString>(data_);
    case Kind::DateTime:
        return dateTimeText(std::get<QDateTime>(data_));
    case Kind::Boolean:
        return std::get<std::int64_t>(data_) ? QStringLiteral("True") : QStringLiteral("False");
    default:
        if (std::holds_alternative<std::int64_t>(data_))
            return QString::number(std::get<std::int64_t>(data_));
        return numberText(std::get<double>(data_));
    }
}

double Variant::toDouble() const {
    if (std::holds_alternative<std::int64_t>(data_))
        return double(std::get<std::int64_t>(data_));
    if (std::holds_alternative<double>(data_))
        return std::get<double>(data_);
    if (std::holds_alternative<QDateTime>(data_))
        return toDays(std::get<QDateTime>(data_));
    if (isNull())
        return 0;
    const QString text = std::get<QString>(data_).trimmed();
    bool ok = false;
    // The locale comes first, plain C notation second: where the comma is the decimal sign, "1,5"
    // is read by the first and "1.5" by the second. Empty text fails both and throws.
    double v = QLocale().toDouble(text, &ok);
    if (!ok)
        v = text.toDouble(&ok);
    if (!ok)
        throw Error(QStringLiteral("'%1' is not a valid floating point value").arg(text));
    return v;
}

std::int64_t Variant::toInt64() const {
    // Integers skip the double, which holds whole numbers exactly only up to 2^53. The rest round
    // half away from zero: 2.5 gives 3, -2.5 gives -3.
    if (std::holds_alternative<std::int64_t>(data_))
        return std::get<std::int64_t>(data_);
    return std::llround(toDouble());
}

int Variant::toInt() const {
    return int(toInt64());
}

bool Variant::toBool() const {
    return !isNull() && toDouble() != 0;
}

QDateTime Variant::toDateTime() const {
    if (std::holds_alternative<QDateTime>(data_))
        return std::get<QDateTime>(data_);
    if (isNull())
        return {};
    if (std::holds_alternative<QString>(data_)) {
        const QDateTime dt = parseDateTimeText(std::get<QString>(data_));
        if (!dt.isValid())
            throw Error(QStringLiteral("'%1' is not a valid date").arg(std::get<QString>(data_)));
        return dt;
    }
    return fromDays(toDouble());
}

bool Variant::operator==(const Variant& other) const {
    if (isNull() || other.isNull())
        return kind_ == other.kind_;
    if (isNumeric() && other.isNumeric())
        return toDouble() == other.toDouble();
    return data_ == other.data_;
}

double toDays(const QDateTime& dt) {
    // Takes the date and clock time as they read and drops the zone: 01/01/1900 12:00 gives 2.5 in
    // any zone.
    const QDateTime utc(dt.date(), dt.time(), Qt::UTC);
    return double(dayZero().msecsTo(utc)) / 86400000.0;
}

QDateTime fromDays(double days) {
    // Rounding to whole milliseconds absorbs the error of the day fraction; the same clock time is
    // then given as local time.
    const QDateTime utc = dayZero().addMSecs(std::llround(days * 86400000.0));
    return QDateTime(utc.date(), utc.time());
}

QString dateTimeText(const QDateTime& dt) {
    if (!dt.isValid())
        return {};
    QString text = dt.date().toString(QStringLiteral("dd/MM/yyyy"));
    if (dt.time() != QTime(0, 0))
        text += dt.time().toString(QStringLiteral(" HH:mm:ss"));
    return text;
}

QDateTime parseDateTimeText(const QString& text) {
    const QString t = text.trimmed();
    for (const char* format : {"dd/MM/yyyy HH:mm:ss", "dd/MM/yyyy HH:mm", "dd/MM/yyyy"}) {
        const QDateTime dt = QDateTime::fromString(t, QLatin1String(format));
        if (dt.isValid())
            return dt;
    }
    // One-digit days and months are accepted only without a time: "5/3/2024" is 5 March 2024.
    const QDate d = QDate::fromString(t, QStringLiteral("d/M/yyyy"));
    return d.isValid() ? QDateTime(d, QTime(0, 0)) : QDateTime();
}

} // namespace db
