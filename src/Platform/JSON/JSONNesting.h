#pragma once

#include <cstddef>
#include <string_view>

namespace brimlet {

// How deeply arrays and objects nest in a JSON text, found without recursion
// so that it can be asked of any text before anything recursive walks it.
class JSONNesting {
public:
    // Far beyond any real message; deep enough values would overflow the
    // stack of the recursive conversions, comparisons and writers.
    static constexpr std::size_t maximumDepth = 128;

    // False when arrays and objects nest deeper than `limit` levels ("[]" is
    // one level). Brackets inside strings do not count. Text that is not
    // JSON may pass; the parser refuses it.
    static bool isWithinLimit(std::string_view text, std::size_t limit = maximumDepth);
};

}  // namespace brimlet
