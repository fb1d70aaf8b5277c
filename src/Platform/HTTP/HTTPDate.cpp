/*
 * Formats a time point as the fixed-width date HTTP's Date header uses, always in UTC, by breaking
 * it into calendar fields with gmtime_r and filling one pattern.
 */
#include "Platform/HTTP/HTTPDate.h"

#include <array>
#include <cstdio>
#include <ctime>

namespace brimlet {

std::string formatHTTPDate(std::chrono::system_clock::time_point time) {
    static constexpr std::array<const char*, 7> days{"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static constexpr std::array<const char*, 12> months{"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                        "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    std::time_t seconds = std::chrono::system_clock::to_time_t(time);
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    std::array<char, 40> text{};
    // The tm fields index the name tables directly (tm_wday 0 is "Sun", tm_mon 0 is "Jan") and
    // tm_year counts from 1900, so tm_year 94 prints 1994; the 29-character result fits the
    // 40-byte buffer.
    int length = std::snprintf(text.data(), text.size(), "%s, %02d %s %04d %02d:%02d:%02d GMT", days[utc.tm_wday],
                               utc.tm_mday, months[utc.tm_mon], utc.tm_year + 1900, utc.tm_hour, utc.tm_min, utc.tm_sec);
    return std::string(text.data(), static_cast<std::size_t>(length));
}

}  // namespace brimlet
