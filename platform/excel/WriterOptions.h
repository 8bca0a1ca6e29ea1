#pragma once

#include "Excel.h"

// Tuning knobs of the writers, for measurements; callers use the plain functions in Excel.h.
namespace excel::detail {

struct XlsxOptions {
    // Streams each row to disk instead of keeping the sheet in memory (strings inline).
    bool constantMemory = true;
};

void writeXlsx(const QString& path, const SheetSource& source, const QString& sheetName,
               const XlsxOptions& options);

} // namespace excel::detail
