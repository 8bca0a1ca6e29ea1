/*
 * Gives the calling thread a copy of its current locale with "C" number rules, and restores the
 * previous one on destruction.
 */
#include "NumericLocale.h"

#include <new>

namespace excel::detail {

namespace {

locale_t cNumbersOver(locale_t current) {
    const locale_t copy = duplocale(current);
    if (!copy)
        throw std::bad_alloc();
    const locale_t result = newlocale(LC_NUMERIC_MASK, "C", copy);
    if (!result) {
        // A failed newlocale leaves the copy untouched, so it must be freed here.
        freelocale(copy);
        throw std::bad_alloc();
    }
    return result;
}

} // namespace

CNumericLocale::CNumericLocale()
    : locale_(cNumbersOver(uselocale(locale_t(nullptr))))
    , previous_(uselocale(locale_)) {}

CNumericLocale::~CNumericLocale() {
    // The thread must stop using locale_ before it is freed.
    uselocale(previous_);
    freelocale(locale_);
}

} // namespace excel::detail
