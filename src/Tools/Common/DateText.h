#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace brimlet {

// Date texts of tool arguments and answers.
class DateText {
public:
    // ISO 8601 with a zone designator ("2024-01-15T10:00:00Z",
    // "2024-01-15T10:00:00+01:00" or "+0100"), or wall-clock time in the
    // current zone in the forms "yyyy-MM-dd'T'HH:mm:ss", "yyyy-MM-dd HH:mm:ss",
    // "yyyy-MM-dd'T'HH:mm" and "yyyy-MM-dd HH:mm" (missing seconds are zero).
    // None for anything else, and for moments outside the years 1 to 9999.
    static std::optional<std::chrono::sys_seconds> parse(std::string_view text);

    // The moment in the current time zone with its offset
    // ("2024-01-15T11:00:00+01:00"; "Z" for a zero offset); parse reads it
    // back as the same moment, also where the offset has seconds.
    static std::string local(std::chrono::sys_seconds moment);
    // The moment in UTC ("2024-01-15T10:00:00Z").
    static std::string utc(std::chrono::sys_seconds moment);
};

}  // namespace brimlet
