/*
 * Parses text as a double with strtod_l and a "C" numeric locale made once, so the decimal point
 * is always '.' whatever the process locale.
 */
#include "Platform/Foundation/CLocaleNumber.h"

#include <locale.h>
#include <stdlib.h>

namespace brimlet {
namespace {

locale_t cLocale() {
    static const locale_t locale = newlocale(LC_NUMERIC_MASK, "C", static_cast<locale_t>(0));
    return locale;
}

bool isSkippedSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

}  // namespace

std::optional<double> CLocaleNumber::parse(const std::string& text) {
    // strtod skips leading white space by itself, so it is refused here: " 5" gives none, and a
    // trailing space fails the end check below.
    if (text.empty() || isSkippedSpace(text.front())) return std::nullopt;
    char* end = nullptr;
    double value = strtod_l(text.c_str(), &end, cLocale());
    // "5x" stops at 'x', so anything short of the whole text is refused.
    if (end != text.c_str() + text.size()) return std::nullopt;
    return value;
}

}  // namespace brimlet
