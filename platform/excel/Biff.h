#pragma once

#include <QString>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// Little-endian building blocks of Excel 97-2003 (BIFF8) record streams.
namespace excel::biff {

enum Record : uint16_t {
    kBof = 0x0809,
    kEof = 0x000A,
    kCodepage = 0x0042,
    kWindow1 = 0x003D,
    kDate1904 = 0x0022,
    kFont = 0x0031,
    kFormat = 0x041E,
    kXf = 0x00E0,
    kStyle = 0x0293,
    kBoundSheet = 0x0085,
    kSst = 0x00FC,
    kContinue = 0x003C,
    kExtSst = 0x00FF,
    kDefColWidth = 0x0055,
    kColInfo = 0x007D,
    kDimensions = 0x0200,
    kNumber = 0x0203,
    kRk = 0x027E,
    kLabelSst = 0x00FD,
    kWindow2 = 0x023E,
    kPane = 0x0041,
};

// A record holds at most this many bytes of data; longer ones go on in CONTINUE records.
constexpr size_t kMaxRecordData = 8224;

class Bytes {
public:
    void u8(uint8_t v) { data_.push_back(char(v)); }
    void u16(uint16_t v) {
        const char b[2] = {char(v & 0xFF), char(v >> 8)};
        data_.append(b, 2);
    }
    void u32(uint32_t v) {
        u16(uint16_t(v & 0xFFFF));
        u16(uint16_t(v >> 16));
    }
    void f64(double v);
    void raw(const char* data, size_t size) { data_.append(data, size); }
    // Characters [from, from + count) of text, one byte each or UTF-16LE.
    void chars(const QString& text, int from, int count, bool compressed);
    void patch16(size_t at, uint16_t v);
    void patch32(size_t at, uint32_t v);
    // A complete record; data must fit in one.
    void record(uint16_t type, const Bytes& data);

    size_t size() const { return data_.size(); }
    const std::string& data() const { return data_; }
    void clear() { data_.clear(); }

private:
    std::string data_;
};

// Whether every character fits in one byte (ISO-8859-1), which BIFF8 stores compressed.
bool fitsCompressed(const QString& text);

// A string with a one-byte (FONT, BOUNDSHEET) or two-byte (FORMAT) length.
void shortString(Bytes& out, const QString& text);
void longString(Bytes& out, const QString& text);

// The RK form of a number when it holds the value exactly.
std::optional<uint32_t> rkValue(double v);

// Records written in order into a sink through a buffer; without a sink, only counted.
class RecordStream {
public:
    using Sink = std::function<void(const char* data, size_t size)>;
    explicit RecordStream(Sink sink = {})
        : sink_(std::move(sink)) {}

    Bytes& bytes() { return buffer_; }
    void header(uint16_t type, uint16_t size) {
        buffer_.u16(type);
        buffer_.u16(size);
    }
    // Call between records to keep the buffer small.
    void poll() {
        if (buffer_.size() >= kFlushSize)
            flush();
    }
    void flush();
    uint64_t position() const { return flushed_ + buffer_.size(); }

private:
    static constexpr size_t kFlushSize = 1 << 16;
    Sink sink_;
    Bytes buffer_;
    uint64_t flushed_ = 0;
};

// Writes the shared string table (SST with its CONTINUE records, then EXTSST) at the end of
// out, whose size is the position in the workbook stream. total counts every reference.
void writeSharedStrings(Bytes& out, const std::vector<QString>& strings, uint32_t total);

} // namespace excel::biff
