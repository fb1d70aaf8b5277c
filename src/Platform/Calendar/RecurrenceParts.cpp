#include "Platform/Calendar/RecurrenceParts.h"

#include <algorithm>

namespace brimlet {

std::vector<int> RecurrenceParts::values(const short* part, std::size_t size) {
    std::vector<int> values;
    for (std::size_t at = 0; at < size && part[at] != ICAL_RECURRENCE_ARRAY_MAX; ++at) values.push_back(part[at]);
    return values;
}

bool RecurrenceParts::admits(const std::vector<int>& part, int value, int fromEnd) {
    if (part.empty()) return true;
    return std::find_if(part.begin(), part.end(), [&](int v) { return v == value || (fromEnd && v == fromEnd); }) !=
           part.end();
}

std::vector<int> RecurrenceParts::valuesOr(const short* part, std::size_t size, int low, int high, int fallback) {
    auto named = values(part, size);
    if (named.empty()) return {fallback};
    std::vector<int> kept;
    for (int value : named)
        if (value >= low && value <= high) kept.push_back(value);
    std::sort(kept.begin(), kept.end());
    kept.erase(std::unique(kept.begin(), kept.end()), kept.end());
    return kept;
}

std::vector<int> RecurrenceParts::weekdays(const icalrecurrencetype& rule) {
    std::vector<int> weekdays;
    for (int day : values(rule.by_day, ICAL_BY_DAY_SIZE))
        weekdays.push_back(static_cast<int>(icalrecurrencetype_day_day_of_week(static_cast<short>(day))) - 1);
    return weekdays;
}

bool RecurrenceParts::hasNumberedDays(const icalrecurrencetype& rule) {
    auto days = values(rule.by_day, ICAL_BY_DAY_SIZE);
    return std::any_of(days.begin(), days.end(),
                       [](int day) { return icalrecurrencetype_day_position(static_cast<short>(day)) != 0; });
}

bool RecurrenceParts::namesNoDay(const icalrecurrencetype& rule) {
    auto monthDays = values(rule.by_month_day, ICAL_BY_MONTHDAY_SIZE);
    if (monthDays.empty()) return false;
    constexpr int longestOf[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    auto months = values(rule.by_month, ICAL_BY_MONTH_SIZE);
    int longest = months.empty() ? 31 : 0;
    for (int month : months)
        if (month >= 1 && month <= 12) longest = std::max(longest, longestOf[month - 1]);
    return std::none_of(monthDays.begin(), monthDays.end(),
                        [longest](int day) { return day != 0 && day >= -longest && day <= longest; });
}

std::optional<std::vector<std::size_t>> RecurrenceParts::setPositions(const icalrecurrencetype& rule,
                                                                        std::size_t size) {
    auto positions = values(rule.by_set_pos, ICAL_BY_SETPOS_SIZE);
    if (positions.empty()) return std::nullopt;
    std::vector<std::size_t> chosen;
    auto count = static_cast<long long>(size);
    for (int position : positions) {
        long long index = position > 0 ? position - 1LL : count + position;
        if (position != 0 && index >= 0 && index < count) chosen.push_back(static_cast<std::size_t>(index));
    }
    std::sort(chosen.begin(), chosen.end());
    chosen.erase(std::unique(chosen.begin(), chosen.end()), chosen.end());
    return chosen;
}

}  // namespace brimlet
