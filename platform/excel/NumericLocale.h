#pragma once

#include <clocale>
#include <locale.h>

namespace excel::detail {

// While it lives, the calling thread writes and reads numbers as the C library's "C"
// locale does ("1234.5"); its other categories (messages, characters) stay as they were.
// The workbook library formats numbers with printf, and a host application runs in its
// user's locale, whose decimal comma would make the file unreadable. Per thread: the
// process's locale, which the host owns, is left alone.
class CNumericLocale {
public:
    CNumericLocale();
    ~CNumericLocale();
    CNumericLocale(const CNumericLocale&) = delete;
    CNumericLocale& operator=(const CNumericLocale&) = delete;

private:
    locale_t locale_;
    locale_t previous_;
};

} // namespace excel::detail
