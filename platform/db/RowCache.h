#pragma once

#include "platform/db/Variant.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace db {

// Where a cache's chunks live: regions that grow from a few pages to the
// size of a huge page, so that a one-row lookup stays small and a list of a
// million rows costs a few dozen page faults instead of tens of thousands.
// Everything is given back at once when the arena goes.
class ChunkArena {
public:
    ChunkArena() = default;
    ~ChunkArena();
    ChunkArena(const ChunkArena&) = delete;
    ChunkArena& operator=(const ChunkArena&) = delete;

    void* allocate(std::size_t bytes); // 16-byte aligned, never moved
    std::size_t reserved() const { return reserved_; }

private:
    struct Region {
        void* base;
        std::size_t size;
        bool mapped; // from mmap, else from malloc
    };
    Region newRegion(std::size_t bytes);

    std::vector<Region> regions_;
    char* next_ = nullptr;
    std::size_t left_ = 0;
    std::size_t reserved_ = 0;
};

// Values in fixed-size chunks: growing never moves or copies what is already
// stored.
template <typename T> class ChunkedArray {
public:
    static constexpr std::size_t kShift = 10;
    static constexpr std::size_t kChunk = std::size_t(1) << kShift;

    explicit ChunkedArray(ChunkArena& arena)
        : arena_(&arena) {}

    std::size_t size() const { return size_; }
    std::size_t capacity() const { return chunks_.size() * kChunk; }
    const T& operator[](std::size_t i) const { return chunks_[i >> kShift][i & (kChunk - 1)]; }
    T& operator[](std::size_t i) { return chunks_[i >> kShift][i & (kChunk - 1)]; }
    void push_back(T v) {
        if (size_ == capacity()) [[unlikely]]
            grow();
        last_[size_ & (kChunk - 1)] = v;
        ++size_;
    }

private:
    // Out of line, so that push_back stays small enough to inline in the
    // fetch's per-cell loop.
    [[gnu::noinline]] void grow() {
        last_ = static_cast<T*>(arena_->allocate(kChunk * sizeof(T)));
        chunks_.push_back(last_);
    }

    ChunkArena* arena_;
    std::vector<T*> chunks_;
    T* last_ = nullptr; // the last chunk
    std::size_t size_ = 0;
};

// One bit per row; the last, unfinished word is kept aside so that appending
// touches no chunk until 64 bits are in.
class ChunkedBits {
public:
    explicit ChunkedBits(ChunkArena& arena)
        : words_(arena) {}

    bool operator[](std::size_t i) const { return (word(i >> 6) >> (i & 63)) & 1; }
    void set(std::size_t i, bool v) {
        const std::uint64_t bit = std::uint64_t(1) << (i & 63);
        std::uint64_t& w = (i >> 6) < words_.size() ? words_[i >> 6] : last_;
        w = v ? (w | bit) : (w & ~bit);
    }
    void push_back(bool v) {
        last_ |= std::uint64_t(v) << (size_ & 63);
        if ((++size_ & 63) == 0) {
            words_.push_back(last_);
            last_ = 0;
        }
    }
    std::size_t size() const { return size_; }

private:
    std::uint64_t word(std::size_t w) const { return w < words_.size() ? words_[w] : last_; }

    ChunkedArray<std::uint64_t> words_;
    std::uint64_t last_ = 0;
    std::size_t size_ = 0;
};

// The texts of one column: their bytes in fixed-size blocks, a text never
// split between blocks, and per row only where its text ends. A text longer
// than a block gets a run of blocks of its own.
class TextColumn {
public:
    static constexpr std::size_t kShift = 14;
    static constexpr std::size_t kBlock = std::size_t(1) << kShift;

    explicit TextColumn(ChunkArena& arena)
        : arena_(&arena)
        , ends_(arena) {}

    std::size_t size() const { return ends_.size(); }
    void push_back(const char* bytes, std::size_t length);
    std::string_view operator[](std::size_t row) const;

private:
    struct Block {
        char* base;             // where the block's first byte is
        std::uint32_t runStart; // offset of the first byte of the run the block belongs to
    };
    char* reserveRun(std::size_t length);

    ChunkArena* arena_;
    ChunkedArray<std::uint32_t> ends_; // offsets over all blocks as if laid end to end
    std::vector<Block> blocks_;
    std::uint32_t used_ = 0; // offset of the first free byte
};

// The rows of an open dataset, held column by column: numbers and date-times
// as 8-byte values, texts in per-column blocks, nulls as bits. Much smaller
// than a value object per cell, and fast to sum or scan.
class RowCache {
public:
    enum class Storage { Number, DateTime, Text };

    struct Column {
        Column(const QString& name, Variant::Kind kind, Storage storage, ChunkArena& arena)
            : name(name)
            , kind(kind)
            , storage(storage)
            , numbers(arena)
            , instants(arena)
            , texts(arena)
            , nulls(arena) {}

        QString name;
        Variant::Kind kind;
        Storage storage;
        ChunkedArray<double> numbers;        // Number
        ChunkedArray<std::int64_t> instants; // DateTime: ms since 1970-01-01, no zone
        TextColumn texts;                    // Text: as fetched, UTF-8
        ChunkedBits nulls;
        std::unordered_map<int, QString> editedText; // texts changed after the fetch
        // Number: the most decimal places of its values while every one is a plain
        // decimal of up to 15 digits (so value * 10^scale is a whole number); -1 otherwise.
        int scale = 0;
    };

    void clear();
    void addColumn(const QString& name, Variant::Kind kind, Storage storage);
    // Appends one row from the server's text forms, one cell per column; a
    // null pointer for a null cell.
    void appendRow(const char* const* cells, const int* lengths);
    // The same, each cell asked for in turn: cellAt(column, length) gives the
    // cell's text and sets its length.
    template <typename CellAt> void appendRow(CellAt&& cellAt) {
        for (size_t c = 0; c < columns_.size(); ++c) {
            int length = 0;
            const char* cell = cellAt(int(c), length);
            appendCell(columns_[c], cell, length);
        }
        ++rows_;
    }

    int rowCount() const { return rows_; }
    int columnCount() const { return int(columns_.size()); }
    const Column& column(int c) const { return columns_[size_t(c)]; }
    int columnIndex(const QString& name) const; // letter case ignored; -1 when absent

    bool isNull(int row, int col) const { return columns_[size_t(col)].nulls[size_t(row)]; }
    Variant value(int row, int col) const;
    double number(int row, int col) const; // 0 for null or non-numeric text
    QString text(int row, int col) const;
    void setValue(int row, int col, const Variant& v);

    // The arena's memory and the columns' chunk lists.
    std::size_t memoryUsed() const;

private:
    void appendCell(Column& col, const char* cell, int length);

    // Declared before the columns, which point into it.
    std::unique_ptr<ChunkArena> arena_ = std::make_unique<ChunkArena>();
    std::vector<Column> columns_;
    int rows_ = 0;
};

} // namespace db
