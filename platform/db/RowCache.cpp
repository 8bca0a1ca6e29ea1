#include "platform/db/RowCache.h"

#include "platform/db/DbError.h"

#include <charconv>
#include <cstring>

namespace db {

namespace {

// Days from 1970-01-01 to a civil date (proleptic Gregorian).
std::int64_t daysFromCivil(int y, unsigned m, unsigned d) {
    y -= m <= 2;
    const int era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = unsigned(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return std::int64_t(era) * 146097 + std::int64_t(doe) - 719468;
}

int digits(const char* p, int n) {
    int v = 0;
    for (int i = 0; i < n; ++i) {
        if (p[i] < '0' || p[i] > '9')
            return -1;
        v = v * 10 + (p[i] - '0');
    }
    return v;
}

// "YYYY-MM-DD[ HH:MM:SS[.ffffff]][+zz]" as the server writes it in ISO style;
// other styles go through the slower general parser.
bool parseInstant(const char* s, int len, std::int64_t& ms) {
    if (len >= 10 && s[4] == '-' && s[7] == '-') {
        const int y = digits(s, 4), mo = digits(s + 5, 2), d = digits(s + 8, 2);
        if (y < 0 || mo < 1 || d < 1)
            return false;
        std::int64_t total = daysFromCivil(y, unsigned(mo), unsigned(d)) * 86400000;
        if (len >= 19 && s[10] == ' ') {
            const int h = digits(s + 11, 2), mi = digits(s + 14, 2), se = digits(s + 17, 2);
            if (h < 0 || mi < 0 || se < 0)
                return false;
            total += (std::int64_t(h) * 3600 + mi * 60 + se) * 1000;
            if (len > 20 && s[19] == '.') {
                int frac = 0, n = 0;
                for (int i = 20; i < len && n < 3 && s[i] >= '0' && s[i] <= '9'; ++i, ++n)
                    frac = frac * 10 + (s[i] - '0');
                while (n++ < 3)
                    frac *= 10;
                total += frac;
            }
        }
        ms = total;
        return true;
    }
    const QString text = QString::fromUtf8(s, len);
    QDateTime dt = parseDateTimeText(text);
    if (!dt.isValid())
        return false;
    ms = QDateTime(dt.date(), dt.time(), Qt::UTC).toMSecsSinceEpoch();
    return true;
}

QDateTime instantToDateTime(std::int64_t ms) {
    const QDateTime utc = QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC);
    return QDateTime(utc.date(), utc.time());
}

std::int64_t dateTimeToInstant(const QDateTime& dt) {
    return QDateTime(dt.date(), dt.time(), Qt::UTC).toMSecsSinceEpoch();
}

} // namespace

void RowCache::clear() {
    columns_.clear();
    rows_ = 0;
}

void RowCache::addColumn(const QString& name, Variant::Kind kind, Storage storage) {
    Column c;
    c.name = name;
    c.kind = kind;
    c.storage = storage;
    if (storage == Storage::Text)
        c.offsets.push_back(0);
    columns_.push_back(std::move(c));
}

void RowCache::reserve(int rows) {
    for (Column& c : columns_) {
        c.nulls.reserve(size_t(rows));
        if (c.storage == Storage::Number)
            c.numbers.reserve(size_t(rows));
        else if (c.storage == Storage::DateTime)
            c.instants.reserve(size_t(rows));
        else
            c.offsets.reserve(size_t(rows) + 1);
    }
}

void RowCache::shrinkToFit() {
    for (Column& c : columns_) {
        c.numbers.shrink_to_fit();
        c.instants.shrink_to_fit();
        c.offsets.shrink_to_fit();
        c.text.shrink_to_fit();
        c.nulls.shrink_to_fit();
    }
}

void RowCache::appendCell(Column& col, const char* cell, int length) {
    const bool null = cell == nullptr;
    col.nulls.push_back(null);
    switch (col.storage) {
    case Storage::Number: {
        double v = 0;
        if (!null) {
            if (col.kind == Variant::Kind::Boolean)
                v = (cell[0] == 't') ? 1 : 0;
            else
                std::from_chars(cell, cell + length, v);
        }
        col.numbers.push_back(v);
        break;
    }
    case Storage::DateTime: {
        std::int64_t ms = 0;
        if (!null && !parseInstant(cell, length, ms))
            col.nulls.back() = true; // infinity and the like
        col.instants.push_back(ms);
        break;
    }
    case Storage::Text:
        if (!null)
            col.text.append(cell, size_t(length));
        col.offsets.push_back(std::uint32_t(col.text.size()));
        break;
    }
}

void RowCache::appendRow(const std::vector<const char*>& cells, const std::vector<int>& lengths) {
    for (size_t c = 0; c < columns_.size(); ++c)
        appendCell(columns_[c], cells[c], lengths[c]);
    ++rows_;
}

int RowCache::columnIndex(const QString& name) const {
    for (size_t c = 0; c < columns_.size(); ++c)
        if (columns_[c].name.compare(name, Qt::CaseInsensitive) == 0)
            return int(c);
    return -1;
}

Variant RowCache::value(int row, int col) const {
    const Column& c = columns_[size_t(col)];
    if (c.nulls[size_t(row)])
        return Variant::null();
    switch (c.storage) {
    case Storage::Number: {
        const double v = c.numbers[size_t(row)];
        if (c.kind == Variant::Kind::Boolean)
            return Variant(v != 0);
        if (c.kind == Variant::Kind::Integer || c.kind == Variant::Kind::SmallInt)
            return Variant::ofKind(c.kind, std::int64_t(v));
        return Variant::ofKind(c.kind, v);
    }
    case Storage::DateTime:
        return Variant(instantToDateTime(c.instants[size_t(row)]));
    case Storage::Text:
        return Variant(text(row, col));
    }
    return {};
}

double RowCache::number(int row, int col) const {
    const Column& c = columns_[size_t(col)];
    if (c.nulls[size_t(row)])
        return 0;
    if (c.storage == Storage::Number)
        return c.numbers[size_t(row)];
    if (c.storage == Storage::DateTime)
        return toDays(instantToDateTime(c.instants[size_t(row)]));
    bool ok = false;
    const double v = text(row, col).toDouble(&ok);
    return ok ? v : 0;
}

QString RowCache::text(int row, int col) const {
    const Column& c = columns_[size_t(col)];
    if (c.nulls[size_t(row)])
        return {};
    if (c.storage != Storage::Text)
        return value(row, col).toString();
    if (!c.editedText.empty()) {
        const auto it = c.editedText.find(row);
        if (it != c.editedText.end())
            return it->second;
    }
    const std::uint32_t begin = c.offsets[size_t(row)];
    const std::uint32_t end = c.offsets[size_t(row) + 1];
    return QString::fromUtf8(c.text.data() + begin, qsizetype(end - begin));
}

void RowCache::setValue(int row, int col, const Variant& v) {
    Column& c = columns_[size_t(col)];
    c.nulls[size_t(row)] = v.isNull();
    switch (c.storage) {
    case Storage::Number:
        c.numbers[size_t(row)] = v.isNull() ? 0 : v.toDouble();
        break;
    case Storage::DateTime:
        c.instants[size_t(row)] = v.isNull() ? 0 : dateTimeToInstant(v.toDateTime());
        break;
    case Storage::Text:
        c.editedText[row] = v.toString();
        break;
    }
}

std::size_t RowCache::memoryUsed() const {
    std::size_t total = 0;
    for (const Column& c : columns_) {
        total += c.numbers.capacity() * sizeof(double) + c.instants.capacity() * 8 +
                 c.offsets.capacity() * 4 + c.text.capacity() + c.nulls.capacity() / 8;
    }
    return total;
}

} // namespace db
