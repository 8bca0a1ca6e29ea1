/*
 * Builds BIFF8 data in memory: values, strings and whole records are appended to a Bytes buffer,
 * low byte first. Fields whose value is known only later, such as a record's size, are written as
 * zero and patched in place. RecordStream hands its buffer to the sink when flushed and keeps a
 * running position across flushes. The shared string table is the one record here that may outgrow
 * the size limit, so it goes through ContinuedRecord, which closes a full record and opens a
 * CONTINUE record in the same buffer.
 */
#include "Biff.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace excel::biff {

// Copies the bit pattern rather than converting the number, then writes the low half first.
void Bytes::f64(double v) {
    uint64_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    u32(uint32_t(bits & 0xFFFFFFFFu));
    u32(uint32_t(bits >> 32));
}

// Compressed output keeps only the low byte of each character, so the caller must have checked the
// text with fitsCompressed.
void Bytes::chars(const QString& text, int from, int count, bool compressed) {
    const QChar* p = text.constData() + from;
    if (compressed) {
        for (int i = 0; i < count; ++i)
            data_.push_back(char(p[i].unicode()));
    } else {
        for (int i = 0; i < count; ++i)
            u16(p[i].unicode());
    }
}

// Overwrites bytes already in the buffer and never grows it: at + 1 must be below size().
void Bytes::patch16(size_t at, uint16_t v) {
    data_[at] = char(v & 0xFF);
    data_[at + 1] = char(v >> 8);
}

void Bytes::patch32(size_t at, uint32_t v) {
    patch16(at, uint16_t(v & 0xFFFF));
    patch16(at + 2, uint16_t(v >> 16));
}

void Bytes::record(uint16_t type, const Bytes& data) {
    u16(type);
    u16(uint16_t(data.size()));
    data_.append(data.data_);
}

bool fitsCompressed(const QString& text) {
    return std::all_of(text.begin(), text.end(), [](QChar ch) { return ch.unicode() < 0x100; });
}

// The length is one byte, so text must not exceed 255 characters.
void shortString(Bytes& out, const QString& text) {
    const bool compressed = fitsCompressed(text);
    out.u8(uint8_t(text.size()));
    out.u8(compressed ? 0 : 1);
    out.chars(text, 0, int(text.size()), compressed);
}

void longString(Bytes& out, const QString& text) {
    const bool compressed = fitsCompressed(text);
    out.u16(uint16_t(text.size()));
    out.u8(compressed ? 0 : 1);
    out.chars(text, 0, int(text.size()), compressed);
}

std::optional<uint32_t> rkValue(double v) {
    constexpr double kLimit = 1 << 29; // 30-bit signed integers
    // Negative zero equals 0 but would lose its sign as an integer; it goes on to the bit test
    // below instead.
    const bool negativeZero = v == 0 && std::signbit(v);
    // The low two bits tell the form: 2 marks an integer, so 5 becomes (5 << 2) | 2 = 22.
    if (!negativeZero && v == std::floor(v) && v >= -kLimit && v < kLimit)
        return (uint32_t(int32_t(v)) << 2) | 2;
    uint64_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    // The upper 30 bits of a double, usable when the other 34 are zero: 1.5 gives 0x3FF80000,
    // whose two flag bits are already clear.
    if ((bits & 0x3FFFFFFFFull) == 0)
        return uint32_t(bits >> 32);
    // Hundredths, as readers decode them: the integer divided by 100.
    const double hundred = v * 100;
    // Multiplying can round to a whole number by chance, so the division must give back exactly v.
    // 0.01 passes as 1 and becomes (1 << 2) | 3 = 7.
    if (hundred == std::floor(hundred) && hundred >= -kLimit && hundred < kLimit &&
        double(int32_t(hundred)) / 100.0 == v)
        return (uint32_t(int32_t(hundred)) << 2) | 3;
    return std::nullopt;
}

void RecordStream::flush() {
    if (sink_ && buffer_.size() > 0)
        sink_(buffer_.data().data(), buffer_.size());
    // Counted with or without a sink, so position() is the same before and after a flush.
    flushed_ += buffer_.size();
    buffer_.clear();
}

namespace {

// A record that goes on in CONTINUE records when its data outgrows one.
class ContinuedRecord {
public:
    ContinuedRecord(Bytes& out, uint16_t type)
        : out_(out) {
        start(type);
    }
    size_t room() const { return kMaxRecordData - (out_.size() - dataStart_); }
    // Offset of the next byte from the start of the current record's header.
    size_t offsetInRecord() const { return out_.size() - dataStart_ + 4; }
    void next() {
        finish();
        start(kContinue);
    }
    // The size field is the two bytes before the data. Call this before appending anything that
    // belongs to another record, or those bytes are counted too.
    void finish() { out_.patch16(dataStart_ - 2, uint16_t(out_.size() - dataStart_)); }

private:
    void start(uint16_t type) {
        out_.u16(type);
        out_.u16(0);
        dataStart_ = out_.size();
    }
    Bytes& out_;
    size_t dataStart_ = 0;
};

} // namespace

void writeSharedStrings(Bytes& out, const std::vector<QString>& strings, uint32_t total) {
    const uint32_t unique = uint32_t(strings.size());
    // EXTSST indexes every dsst-th string, in at most 128 buckets.
    const uint32_t perBucket = std::max<uint32_t>(8, (unique + 127) / 128);
    Bytes index;
    index.u16(uint16_t(perBucket));

    ContinuedRecord record(out, kSst);
    out.u32(total);
    out.u32(unique);
    for (uint32_t i = 0; i < unique; ++i) {
        const QString& s = strings[i];
        const bool compressed = fitsCompressed(s);
        const size_t charSize = compressed ? 1 : 2;
        const uint8_t flags = compressed ? 0 : 1;
        // A string's header never splits, and comes with at least its first character.
        if (record.room() < 3 + (s.isEmpty() ? 0 : charSize))
            record.next();
        // Taken after a possible next(), so both offsets point at the header of the string just
        // about to be written.
        if (i % perBucket == 0) {
            index.u32(uint32_t(out.size()));
            index.u16(uint16_t(record.offsetInRecord()));
            index.u16(0);
        }
        out.u16(uint16_t(s.size()));
        out.u8(flags);
        int done = 0;
        while (done < s.size()) {
            // A single byte left over gives 0 for UTF-16 text, so a character is never split
            // between records.
            const int fit = int(record.room() / charSize);
            if (fit == 0) {
                // The rest goes on in a CONTINUE record that repeats the encoding flags.
                record.next();
                out.u8(flags);
                continue;
            }
            const int count = std::min<int>(fit, int(s.size()) - done);
            out.chars(s, done, count, compressed);
            done += count;
        }
    }
    record.finish();
    out.record(kExtSst, index);
}

} // namespace excel::biff
