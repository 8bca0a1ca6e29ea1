/*
 * Stores a query result column by column, turning the server's text into doubles, millisecond
 * instants or packed UTF-8. appendCell() parses each arriving cell by its column's storage, and
 * value(), number() and text() convert it back on demand. Text bytes live in blocks drawn from one
 * arena, which frees them all together, so the columns must not be used after it is replaced.
 * Every column keeps a null flag beside each value, and the readers look at that flag first.
 */
#include "platform/db/RowCache.h"

#include "platform/db/DbError.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>

#include <sys/mman.h>

namespace db {

namespace {

// Days from 1970-01-01 to a civil date (proleptic Gregorian).
std::int64_t daysFromCivil(int y, unsigned m, unsigned d) {
    // Counts January and February with the year before, so that a leap day is the last day of its
    // year: 2024-02-10 is worked out in 2023.
    y -= m <= 2;
    // Rounds down for negative years too, where plain division would round towards zero.
    const int era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = unsigned(y - era * 400);
    // Day of the year counted from March 1: March 1 gives 0 and February 29 gives 337 + 28 = 365.
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // A 400-year era has 146097 days, and 719468 moves the origin from 0000-03-01 to 1970-01-01.
    // That day has era 4 and doe 135080, so 584388 + 135080 - 719468 = 0.
    return std::int64_t(era) * 146097 + std::int64_t(doe) - 719468;
}

// Gives -1 as soon as one character is not a digit, so callers can reject a field by its sign.
int digits(const char* p, int n) {
    int v = 0;
    for (int i = 0; i < n; ++i) {
        if (p[i] < '0' || p[i] > '9')
            return -1;
        v = v * 10 + (p[i] - '0');
    }
    return v;
}

// The server's text of a number. Plain decimals of up to 15 digits (ids,
// codes, weights) are read directly: the digits as a whole number, exact in a
// double, divided by an exact power of ten, which rounds as a full parser
// would. Anything else goes to the full parser. `scale` tells the decimal
// places of a plain decimal, -1 for anything else.
double parseNumber(const char* s, int len, int& scale) {
    static constexpr double kPowers[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                         1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    const char* p = s;
    const char* const end = s + len;
    const bool negative = p < end && *p == '-';
    p += negative;
    // Whole part, then the decimals, each in a loop of its own: this runs for
    // every number of every list.
    std::uint64_t digits = 0;
    const char* const whole = p;
    // The subtraction is unsigned, so characters below '0' wrap to huge values and a single
    // comparison checks both ends of the range.
    for (unsigned d; p < end && (d = unsigned(*p - '0')) <= 9; ++p)
        digits = digits * 10 + d;
    int count = int(p - whole), decimals = 0;
    if (p < end && *p == '.') {
        const char* const fraction = ++p;
        for (unsigned d; p < end && (d = unsigned(*p - '0')) <= 9; ++p)
            digits = digits * 10 + d;
        decimals = int(p - fraction);
        count += decimals;
    }
    // Fifteen digits stay below 2^53, so the whole number is exact. "-12.50" is read as 1250 with
    // two decimals, giving 1250 / 100 = 12.5, negated, and scale 2. A lone "-", an exponent or any
    // other leftover character fails this test, and the digits gathered so far are discarded.
    if (p == end && count > 0 && count <= 15) {
        scale = decimals;
        const double v = decimals > 0 ? double(digits) / kPowers[decimals] : double(digits);
        return negative ? -v : v;
    }
    scale = -1;
    double v = 0;
    // On text it cannot read, from_chars leaves v alone, so the result is 0.
    std::from_chars(s, end, v);
    return v;
}

// "YYYY-MM-DD[ HH:MM:SS[.ffffff]][+zz]" as the server writes it in ISO style;
// other styles go through the slower general parser.
bool parseInstant(const char* s, int len, std::int64_t& ms) {
    // The length is checked before the separators are touched. A zone suffix is not read, so the
    // clock time stays as written.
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
            // Keeps milliseconds and cuts off the rest: ".123456" gives 123, while ".5" is padded
            // to 500.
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
    // The clock reading is stored as if it were UTC, so the zone of the machine adds no offset to
    // it; instantToDateTime() copies the same date and time back out.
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

// ---- ChunkArena ----------------------------------------------------------------

namespace {

constexpr std::size_t kFirstRegion = std::size_t(32) << 10;
constexpr std::size_t kHugePage = std::size_t(2) << 20;

} // namespace

ChunkArena::~ChunkArena() {
    for (const Region& r : regions_) {
        // Each region must go back the way it came, and for a mapped one the size is the rounded
        // size kept in the Region.
        if (r.mapped)
            munmap(r.base, r.size);
        else
            std::free(r.base);
    }
}

// Small regions come from malloc; from the size of a huge page on, regions
// are mapped on huge-page boundaries and the kernel is asked to back them
// with huge pages.
ChunkArena::Region ChunkArena::newRegion(std::size_t bytes) {
    if (bytes < kHugePage) {
        void* p = std::malloc(bytes);
        if (!p)
            throw std::bad_alloc();
        return {p, bytes, false};
    }
    bytes = (bytes + kHugePage - 1) & ~(kHugePage - 1);
    // Maps one huge page more than needed, so that an aligned start must lie within it. For 2 MiB,
    // 4 MiB are mapped; if they begin 1 MiB past a boundary, the first and the last MiB are given
    // back.
    const std::size_t mapped = bytes + kHugePage;
    void* p = mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED)
        throw std::bad_alloc();
    const auto start = reinterpret_cast<std::uintptr_t>(p);
    const std::uintptr_t aligned = (start + kHugePage - 1) & ~(kHugePage - 1);
    if (aligned > start)
        munmap(p, aligned - start);
    if (const std::size_t tail = mapped - (aligned - start) - bytes; tail > 0)
        munmap(reinterpret_cast<void*>(aligned + bytes), tail);
    // This is only advice to the kernel; the memory works with ordinary pages as well, so the
    // result is not checked.
    madvise(reinterpret_cast<void*>(aligned), bytes, MADV_HUGEPAGE);
    return {reinterpret_cast<void*>(aligned), bytes, true};
}

// Hands out memory by moving a pointer forward; single pieces cannot be returned, only the whole
// arena. The contents are not initialised.
void* ChunkArena::allocate(std::size_t bytes) {
    // Rounding to 16 bytes (20 becomes 32) keeps the next piece aligned as well.
    bytes = (bytes + 15) & ~std::size_t(15);
    // What is left of the old region is given up when a new one starts. Regions grow from 32 KiB
    // through 64 KiB and so on to 2 MiB.
    if (bytes > left_) {
        // Each region doubles the last, up to a huge page; larger requests get
        // a region of their own.
        const std::size_t grown =
            regions_.empty() ? kFirstRegion : std::min(regions_.back().size * 2, kHugePage);
        const Region r = newRegion(std::max(grown, bytes));
        regions_.push_back(r);
        reserved_ += r.size;
        next_ = static_cast<char*>(r.base);
        left_ = r.size;
    }
    void* p = next_;
    next_ += bytes;
    left_ -= bytes;
    return p;
}

// ---- TextColumn ----------------------------------------------------------------

char* TextColumn::reserveRun(std::size_t length) {
    // Rounds up to whole blocks, which come from one allocation and so lie side by side: a text
    // longer than a block can be copied and read in one piece.
    const std::size_t blocks = (length + kBlock - 1) / kBlock;
    const std::size_t start = blocks_.size() * kBlock;
    // Positions are kept in 32 bits, so a column that would pass that limit is refused before
    // anything is allocated.
    if (start + blocks * kBlock > std::numeric_limits<std::uint32_t>::max())
        throw Error(QStringLiteral("Too much text in one column of the result"));
    char* run = static_cast<char*>(arena_->allocate(blocks * kBlock));
    for (std::size_t b = 0; b < blocks; ++b)
        blocks_.push_back({run + b * kBlock, std::uint32_t(start)});
    // Skips the unused tail of the previous run; push_back() then adds the length of the text.
    used_ = std::uint32_t(start);
    return run;
}

void TextColumn::push_back(const char* bytes, std::size_t length) {
    // An empty or null cell skips the copy, as there may be no block yet and the pointer may be
    // null. Its end is still recorded, so row numbers keep matching.
    if (length > 0) {
        // Free space only ever lies in the last run, which is one allocation.
        const std::size_t free = blocks_.size() * kBlock - used_;
        char* at = length <= free ? blocks_[used_ >> kShift].base + (used_ & (kBlock - 1))
                                  : reserveRun(length);
        std::memcpy(at, bytes, length);
        used_ += std::uint32_t(length);
    }
    ends_.push_back(used_);
}

std::string_view TextColumn::operator[](std::size_t row) const {
    const std::uint32_t end = ends_[row];
    std::uint32_t begin = row ? ends_[row - 1] : 0;
    if (end == begin)
        return {};
    // A text that did not fit behind the previous one starts its own run.
    const Block& last = blocks_[(end - 1) >> kShift];
    begin = std::max(begin, last.runStart);
    const char* at = blocks_[begin >> kShift].base + (begin & (kBlock - 1));
    return {at, std::size_t(end - begin)};
}

// ---- RowCache ------------------------------------------------------------------

void RowCache::clear() {
    // The columns go first because they draw their text from the arena, which is freed when the
    // next line replaces it.
    columns_.clear();
    arena_ = std::make_unique<ChunkArena>();
    rows_ = 0;
}

void RowCache::addColumn(const QString& name, Variant::Kind kind, Storage storage) {
    if (!arena_)
        arena_ = std::make_unique<ChunkArena>();
    columns_.emplace_back(name, kind, storage, *arena_);
}

// Every branch appends a value and a null flag, even for a null cell, so one row number indexes
// all the lists of a column.
void RowCache::appendCell(Column& col, const char* cell, int length) {
    const bool null = cell == nullptr;
    switch (col.storage) {
    case Storage::Number: {
        double v = 0;
        if (!null) {
            if (col.kind == Variant::Kind::Boolean) {
                v = (cell[0] == 't') ? 1 : 0;
            } else {
                int scale = 0;
                v = parseNumber(cell, length, scale);
                // Keeps the largest number of decimals seen in the column. One value that was not
                // a plain decimal makes it -1, and it stays so for later rows; nulls do not affect
                // it.
                col.scale = scale < 0 || col.scale < 0 ? -1 : std::max(col.scale, scale);
            }
        }
        col.numbers.push_back(v);
        col.nulls.push_back(null);
        break;
    }
    case Storage::DateTime: {
        std::int64_t ms = 0;
        const bool parsed = !null && parseInstant(cell, length, ms);
        col.instants.push_back(ms);
        col.nulls.push_back(!parsed); // infinity and the like read as null
        break;
    }
    case Storage::Text:
        col.texts.push_back(cell, null ? 0 : size_t(length));
        col.nulls.push_back(null);
        break;
    }
}

void RowCache::appendRow(const char* const* cells, const int* lengths) {
    appendRow([&](int c, int& length) {
        length = lengths[c];
        return cells[c];
    });
}

// Ignores case, and returns the first column when several share a name.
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
        // Whole numbers are held as doubles, which are exact for 32-bit values, and become
        // integers again here.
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

// Reads any storage as a number: null gives 0, a date its day count, and text that is not a number
// 0.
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
    // Other storages are formatted through value(), which calls back here only for text columns,
    // so the two do not recurse endlessly.
    if (c.storage != Storage::Text)
        return value(row, col).toString();
    // Edited texts take precedence over the packed ones. The test for an empty map spares unedited
    // columns the lookup.
    if (!c.editedText.empty()) {
        const auto it = c.editedText.find(row);
        if (it != c.editedText.end())
            return it->second;
    }
    const std::string_view t = c.texts[size_t(row)];
    return QString::fromUtf8(t.data(), qsizetype(t.size()));
}

// Converts the value to the column's storage, so the column keeps its kind whatever is assigned.
// Row and column must exist.
void RowCache::setValue(int row, int col, const Variant& v) {
    Column& c = columns_[size_t(col)];
    c.nulls.set(size_t(row), v.isNull());
    switch (c.storage) {
    case Storage::Number:
        c.numbers[size_t(row)] = v.isNull() ? 0 : v.toDouble();
        // A whole number fits any known scale and leaves it alone, but the decimals of a fraction
        // are not worked out here.
        if (c.numbers[size_t(row)] != std::trunc(c.numbers[size_t(row)]))
            c.scale = -1; // no longer known
        break;
    case Storage::DateTime:
        c.instants[size_t(row)] = v.isNull() ? 0 : dateTimeToInstant(v.toDateTime());
        break;
    case Storage::Text:
        // Packed texts lie end to end and cannot change length in place, so the new text is kept
        // apart under its row number. For a null, the flag set above makes text() return before it
        // looks here.
        c.editedText[row] = v.toString();
        break;
    }
}

// Counts the space the arena has reserved, filled or not; before the first column there is no
// arena and that part is 0.
std::size_t RowCache::memoryUsed() const {
    // The chunk lists add one pointer per chunk: under 1% of the arena.
    return (arena_ ? arena_->reserved() : 0) + columns_.capacity() * sizeof(Column);
}

} // namespace db
