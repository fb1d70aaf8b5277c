/*
 * Counts opening brackets outside strings and stops as soon as the depth passes the limit; a
 * closer at depth zero is ignored.
 */
#include "Platform/JSON/JSONNesting.h"

#include "Platform/JSON/JSONTextScan.h"

namespace brimlet {

bool JSONNesting::isWithinLimit(std::string_view text, std::size_t limit) {
    std::size_t depth = 0;
    return JSONTextScan::each(text, [&depth, limit](char c, char) {
        if (c == '[' || c == '{') return ++depth <= limit;
        if ((c == ']' || c == '}') && depth > 0) --depth;
        return true;
    });
}

}  // namespace brimlet
