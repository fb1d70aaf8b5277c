#pragma once

#include <algorithm>
#include <cstdint>
#include <optional>

namespace brimlet {

// The values a count argument of a tool ("limit", "track_limit") may take and
// the one it takes when absent. Every count goes through clamp(), so no value
// a client sends reaches a query or a platform request outside the range: a
// negative limit would otherwise mean "no limit" to SQLite, and a huge one
// would ask for the whole collection.
struct CountRange {
    std::int64_t smallest;
    std::int64_t largest;
    std::int64_t fallback;

    // The value as used: the fallback when absent, the smallest when below the
    // range, the largest when above it, otherwise the value itself.
    constexpr std::int64_t clamp(std::optional<std::int64_t> value) const {
        return std::clamp(value.value_or(fallback), smallest, largest);
    }
};

}  // namespace brimlet
