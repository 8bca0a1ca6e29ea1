#pragma once

#include "platform/db/Variant.h"

#include <QString>

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace db {

// The rows of an open dataset, held column by column: numbers and date-times
// as 8-byte values, texts in one buffer per column. Much smaller than a value
// object per cell, and fast to sum or scan.
class RowCache {
public:
    enum class Storage { Number, DateTime, Text };

    struct Column {
        QString name;
        Variant::Kind kind = Variant::Kind::Text;
        Storage storage = Storage::Text;
        std::vector<double> numbers;        // Number
        std::vector<std::int64_t> instants; // DateTime: ms since 1970-01-01, no zone
        std::vector<std::uint32_t> offsets; // Text: row r is [offsets[r], offsets[r+1])
        std::string text;
        std::vector<bool> nulls;
        std::unordered_map<int, QString> editedText; // texts changed after the fetch
    };

    void clear();
    void addColumn(const QString& name, Variant::Kind kind, Storage storage);
    void reserve(int rows);
    void shrinkToFit(); // once all rows are in: give back the growth reserve
    // Appends one row from the server's text forms; null for a null cell.
    void appendRow(const std::vector<const char*>& cells, const std::vector<int>& lengths);

    int rowCount() const { return rows_; }
    int columnCount() const { return int(columns_.size()); }
    const Column& column(int c) const { return columns_[size_t(c)]; }
    int columnIndex(const QString& name) const; // letter case ignored; -1 when absent

    bool isNull(int row, int col) const { return columns_[size_t(col)].nulls[size_t(row)]; }
    Variant value(int row, int col) const;
    double number(int row, int col) const; // 0 for null or non-numeric text
    QString text(int row, int col) const;
    void setValue(int row, int col, const Variant& v);

    std::size_t memoryUsed() const;

private:
    void appendCell(Column& col, const char* cell, int length);

    std::vector<Column> columns_;
    int rows_ = 0;
};

} // namespace db
