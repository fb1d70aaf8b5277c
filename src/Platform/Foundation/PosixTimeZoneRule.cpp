/*
 * Parses a POSIX TZ rule string into a standard offset and an optional summer offset with its two
 * yearly changes, and answers the offset in effect at a moment. Each helper consumes a string_view
 * from its front, and any failure makes parse answer none. Offsets are stored east of UTC, the
 * negation of the text's west-positive sign. offsetAt lays out the begin and end changes of three
 * years around the moment and takes the last one at or before it.
 */
#include "Platform/Foundation/PosixTimeZoneRule.h"

#include <algorithm>
#include <array>

namespace brimlet {
namespace {

bool isRuleDigit(char c) { return c >= '0' && c <= '9'; }
bool isAbbreviationLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// A zone's abbreviation: three letters or more, or any text in "<...>".
bool skipZoneAbbreviation(std::string_view& text) {
    // A quoted name must hold at least one character, so its '>' must sit at index 2 or later.
    if (!text.empty() && text.front() == '<') {
        std::size_t close = text.find('>');
        if (close == std::string_view::npos || close < 2) return false;
        text.remove_prefix(close + 1);
        return true;
    }
    std::size_t length = 0;
    while (length < text.size() && isAbbreviationLetter(text[length])) ++length;
    if (length < 3) return false;
    text.remove_prefix(length);
    return true;
}

// A decimal number of one to `digits` digits.
std::optional<long> ruleNumber(std::string_view& text, std::size_t digits) {
    std::size_t length = 0;
    long value = 0;
    // Stops at the first non-digit or after `digits` digits, so "123" read with 2 digits gives 12
    // and leaves "3".
    while (length < text.size() && length < digits && isRuleDigit(text[length]))
        value = value * 10 + (text[length++] - '0');
    if (length == 0) return std::nullopt;
    text.remove_prefix(length);
    return value;
}

// "[+-]h[:mm[:ss]]" in seconds, hours up to `maximumHours`.
std::optional<long> ruleDuration(std::string_view& text, long maximumHours) {
    long sign = 1;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        if (text.front() == '-') sign = -1;
        text.remove_prefix(1);
    }
    auto hours = ruleNumber(text, 3);
    if (!hours || *hours > maximumHours) return std::nullopt;
    long seconds = *hours * 3600;
    // Minutes, then seconds, each optional, each taken only after a colon and each at most 59:
    // "-1:30" gives -5400.
    for (long unit : {60L, 1L}) {
        if (text.empty() || text.front() != ':') break;
        text.remove_prefix(1);
        auto part = ruleNumber(text, 2);
        if (!part || *part > 59) return std::nullopt;
        seconds += *part * unit;
    }
    return sign * seconds;
}

bool skipRuleCharacter(std::string_view& text, char c) {
    if (text.empty() || text.front() != c) return false;
    text.remove_prefix(1);
    return true;
}

}  // namespace

std::optional<PosixTimeZoneRule::Change> PosixTimeZoneRule::changeOf(std::string_view& text) {
    Change change;
    if (skipRuleCharacter(text, 'M')) {
        auto month = ruleNumber(text, 2);
        if (!month || !skipRuleCharacter(text, '.')) return std::nullopt;
        auto week = ruleNumber(text, 1);
        if (!week || !skipRuleCharacter(text, '.')) return std::nullopt;
        auto weekday = ruleNumber(text, 1);
        // weekday is tested for presence before its value is read; 0 is Sunday.
        if (*month < 1 || *month > 12 || *week < 1 || *week > 5 || !weekday || *weekday > 6) return std::nullopt;
        change.month = static_cast<int>(*month);
        change.week = static_cast<int>(*week);
        change.day = static_cast<int>(*weekday);
    } else {
        bool skipsLeapDay = skipRuleCharacter(text, 'J');
        auto day = ruleNumber(text, 3);
        // J0 is refused, while a plain 0 is 1 January.
        if (!day || *day > 365 || (skipsLeapDay && *day < 1)) return std::nullopt;
        change.kind = skipsLeapDay ? Change::Kind::julianSkippingLeapDay : Change::Kind::julianFromZero;
        change.day = static_cast<int>(*day);
    }
    // A change with no "/time" keeps the default of 02:00, 7200 seconds.
    if (skipRuleCharacter(text, '/')) {
        auto time = ruleDuration(text, 167);
        if (!time) return std::nullopt;
        change.time = *time;
    }
    return change;
}

std::chrono::sys_seconds PosixTimeZoneRule::Change::in(int year, long offsetBefore) const {
    using namespace std::chrono;
    std::chrono::year y{year};
    sys_days date;
    switch (kind) {
    case Kind::julianSkippingLeapDay:
        // From day 60 on, a leap year's 29 February is stepped over by adding a day, so J60 is
        // always 1 March.
        date = sys_days(y / January / 1) + days(day - 1 + (y.is_leap() && day >= 60 ? 1 : 0));
        break;
    case Kind::julianFromZero: date = sys_days(y / January / 1) + days(day); break;
    case Kind::monthWeekDay: {
        sys_days first = sys_days(y / std::chrono::month(static_cast<unsigned>(month)) / 1);
        sys_days last = sys_days(y / std::chrono::month(static_cast<unsigned>(month)) / std::chrono::last);
        unsigned firstWeekday = weekday(first).c_encoding();
        // Counts the days from the 1st to the first wanted weekday, then adds whole weeks; week 5
        // may run past the month and steps back a week. For M3.5.0 in 2024, 1 March is a Friday
        // (5): (0+7-5)%7 = 2 gives 3 March, and 28 more days give 31 March.
        date = first + days((static_cast<unsigned>(day) + 7 - firstWeekday) % 7 + 7 * (week - 1));
        while (date > last) date -= days(7);
        break;
    }
    }
    // The time is local under the offset before the change: 02:00 with CET's 3600 gives 01:00 UTC.
    return sys_seconds(date) + seconds(time - offsetBefore);
}

std::optional<PosixTimeZoneRule> PosixTimeZoneRule::parse(std::string_view text) {
    PosixTimeZoneRule rule;
    if (!skipZoneAbbreviation(text)) return std::nullopt;
    auto standard = ruleDuration(text, 167);
    if (!standard) return std::nullopt;
    // "CET-1" reads as -3600 in the text's sense and is stored as 3600 east.
    rule.standard_ = -*standard;
    if (text.empty()) return rule;
    if (!skipZoneAbbreviation(text)) return std::nullopt;
    // Without an offset of its own, summer time is one hour ahead of standard time.
    rule.summer_ = rule.standard_ + 3600;
    if (!text.empty() && text.front() != ',') {
        auto summer = ruleDuration(text, 167);
        if (!summer) return std::nullopt;
        rule.summer_ = -*summer;
    }
    if (text.empty()) {
        // No days given: the rule POSIX systems take by default.
        rule.begins_ = Change{Change::Kind::monthWeekDay, 0, 2, 3, 7200};
        rule.ends_ = Change{Change::Kind::monthWeekDay, 0, 1, 11, 7200};
        return rule;
    }
    if (!skipRuleCharacter(text, ',')) return std::nullopt;
    auto begins = changeOf(text);
    if (!begins || !skipRuleCharacter(text, ',')) return std::nullopt;
    auto ends = changeOf(text);
    if (!ends || !text.empty()) return std::nullopt;
    rule.begins_ = *begins;
    rule.ends_ = *ends;
    return rule;
}

// The changes of the years around the moment, in order, the last at or
// before it giving the offset. Where summer time ends at the moment it
// begins again (a rule of summer time all year, "J365/25" and "0/0"), the
// beginning counts.
long PosixTimeZoneRule::offsetAt(std::chrono::sys_seconds moment) const {
    using namespace std::chrono;
    if (!summer_) return standard_;
    // The year in local standard time picks which three years of changes to build.
    int year = static_cast<int>(year_month_day(floor<days>(moment + seconds(standard_))).year());
    struct Event {
        sys_seconds at;
        bool summer;
    };
    std::array<Event, 6> events{};
    for (int k = 0; k < 3; ++k) {
        events[2 * k] = {begins_.in(year - 1 + k, standard_), true};
        // The end is read with the summer offset, which is the one in effect before it.
        events[2 * k + 1] = {ends_.in(year - 1 + k, *summer_), false};
    }
    std::sort(events.begin(), events.end(), [](const Event& a, const Event& b) {
        // At equal times false sorts first, so a beginning that meets an end comes after it and
        // wins.
        return a.at != b.at ? a.at < b.at : a.summer < b.summer;
    });
    bool summer = false;
    for (const auto& event : events)
        if (event.at <= moment) summer = event.summer;
    return summer ? *summer_ : standard_;
}

}  // namespace brimlet
