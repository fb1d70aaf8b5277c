/*
 * Helpers over a rule's BY lists: membership that also counts from the end, times-of-day lists,
 * BYSETPOS indices and week numbering. Week 1 is the week that holds 4 January, and the week
 * helpers measure whole weeks from firstWeekOf, so a day's week number is those weeks plus one.
 */
#include "Platform/Calendar/RecurrenceParts.h"

#include <algorithm>

namespace brimlet {
namespace {

// The weeks of a year's own numbering: 52 or 53.
int weeksOfWeekYear(std::int64_t year, int weekStart) {
    // Two years' first weeks lie 364 or 371 days apart, which gives 52 or 53 weeks.
    return static_cast<int>(
        (RecurrenceParts::firstWeekOf(year + 1, weekStart) - RecurrenceParts::firstWeekOf(year, weekStart)).count() / 7);
}

}  // namespace

bool RecurrenceParts::admits(const std::vector<int>& part, int value, int fromEnd) {
    if (part.empty()) return true;
    // A fromEnd of 0 never matches, since 0 is no count from the end; the 30th of a 31-day month
    // is let through by 30 or by -2 (30 - 31 - 1).
    return std::find_if(part.begin(), part.end(), [&](int v) { return v == value || (fromEnd && v == fromEnd); }) !=
           part.end();
}

std::vector<int> RecurrenceParts::valuesOr(const std::vector<int>& part, int low, int high, int fallback) {
    // The fallback is not checked against low and high; a given part's values out of range are
    // dropped, so a part with none in range yields an empty list.
    if (part.empty()) return {fallback};
    std::vector<int> kept;
    for (int value : part)
        if (value >= low && value <= high) kept.push_back(value);
    std::sort(kept.begin(), kept.end());
    kept.erase(std::unique(kept.begin(), kept.end()), kept.end());
    return kept;
}

std::vector<int> RecurrenceParts::weekdays(const RecurrenceRule& rule) {
    std::vector<int> weekdays;
    for (const auto& day : rule.days) weekdays.push_back(day.weekday);
    return weekdays;
}

bool RecurrenceParts::namesNoDay(const RecurrenceRule& rule) {
    if (rule.monthDays.empty()) return false;
    // February counts as 29 days so that a leap year's 29th can be named.
    constexpr int longestOf[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    int longest = rule.months.empty() ? 31 : 0;
    for (int month : rule.months) longest = std::max(longest, longestOf[month - 1]);
    return std::none_of(rule.monthDays.begin(), rule.monthDays.end(),
                        [longest](int day) { return day >= -longest && day <= longest; });
}

std::optional<std::vector<std::size_t>> RecurrenceParts::setPositions(const RecurrenceRule& rule, std::size_t size) {
    if (rule.setPositions.empty()) return std::nullopt;
    std::vector<std::size_t> chosen;
    auto count = static_cast<long long>(size);
    for (int position : rule.setPositions) {
        // With size 5, position -1 is index 4 and position 2 is index 1; 6 or -6 falls outside and
        // is dropped.
        long long index = position > 0 ? position - 1LL : count + position;
        if (index >= 0 && index < count) chosen.push_back(static_cast<std::size_t>(index));
    }
    std::sort(chosen.begin(), chosen.end());
    chosen.erase(std::unique(chosen.begin(), chosen.end()), chosen.end());
    return chosen;
}

std::chrono::sys_days RecurrenceParts::firstWeekOf(std::int64_t year, int weekStart) {
    using namespace std::chrono;
    sys_days fourth{std::chrono::year(static_cast<int>(year)) / January / 4};
    // Steps back from 4 January to the nearest weekStart day: with Monday (1) and 4 January on a
    // Thursday (4), it goes back 3 days.
    return fourth - days((weekday(fourth).c_encoding() + 7 - static_cast<unsigned>(weekStart)) % 7);
}

std::vector<std::chrono::sys_days> RecurrenceParts::daysInNamedWeeks(const std::vector<int>& weekNumbers,
                                                                     std::int64_t year, int weekStart) {
    using namespace std::chrono;
    sys_days first{std::chrono::year(static_cast<int>(year)) / January / 1};
    sys_days last{std::chrono::year(static_cast<int>(year)) / December / 31};
    std::vector<sys_days> named;
    // The weeks of the year's own numbering, and those of the years beside
    // it that reach into it.
    for (std::int64_t weekYear = year - 1; weekYear <= year + 1; ++weekYear) {
        int weeks = weeksOfWeekYear(weekYear, weekStart);
        for (int number : weekNumbers) {
            // A negative number resolves against that week-year's own count: -1 in a 53-week year
            // is week 53.
            int week = number > 0 ? number : weeks + number + 1;
            if (week < 1 || week > weeks) continue;
            sys_days begins = firstWeekOf(weekYear, weekStart) + days(7 * (week - 1));
            // Clipped to the calendar year, so a week across New Year gives only its days within
            // the year.
            for (sys_days day = std::max(begins, first); day < begins + days(7) && day <= last; day += days(1))
                named.push_back(day);
        }
    }
    std::sort(named.begin(), named.end());
    named.erase(std::unique(named.begin(), named.end()), named.end());
    return named;
}

bool RecurrenceParts::isInNamedWeek(const std::vector<int>& weekNumbers, std::chrono::sys_days day, int weekStart) {
    using namespace std::chrono;
    std::int64_t weekYear = static_cast<int>(year_month_day{day}.year());
    // A day before its year's week 1 lies in the last week of the year before; one on or after the
    // next year's week 1 lies in that year's week 1.
    if (day >= firstWeekOf(weekYear + 1, weekStart)) ++weekYear;
    else if (day < firstWeekOf(weekYear, weekStart)) --weekYear;
    int weeks = weeksOfWeekYear(weekYear, weekStart);
    int week = static_cast<int>((day - firstWeekOf(weekYear, weekStart)).count() / 7) + 1;
    return admits(weekNumbers, week, week - weeks - 1);
}

std::int64_t RecurrenceParts::floorDivide(std::int64_t value, std::int64_t divisor) {
    std::int64_t quotient = value / divisor;
    // Integer division truncates toward zero, so -3 / 7 is 0, and this gives -1.
    return (value % divisor != 0 && value < 0) ? quotient - 1 : quotient;
}

}  // namespace brimlet
