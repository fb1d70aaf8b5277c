/*
 * Parses the text of a recurrence rule into a RecurrenceRule. parse splits the text on semicolons,
 * then trims and upper-cases each name and value, rejects a name seen twice, and passes each pair
 * to readPart. readPart dispatches on the name to small readers that return nothing for any
 * malformed or out-of-range value. Once every part is read, a missing FREQ fails. Numbered BYDAY
 * days in a weekly rule or beside BYWEEKNO then collapse to weekdays, and only after that does
 * partsFitFrequency reject parts meant for other frequencies, so FREQ=WEEKLY;BYDAY=2MO passes.
 */
#include "Platform/Calendar/RecurrenceRule.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <limits>
#include <set>
#include <string>

#include "Platform/Foundation/TextTrimming.h"

namespace brimlet {
namespace {

// A name's index here is its weekday number, 0 Sunday to 6 Saturday, the numbering weekdayOf
// returns and Day::weekday and weekStart use.
constexpr std::array<std::string_view, 7> weekdayNames{"SU", "MO", "TU", "WE", "TH", "FR", "SA"};

std::string upper(std::string_view text) {
    std::string result(text);
    // The cast to unsigned char keeps std::toupper away from negative values, which are undefined
    // for it. Upper-casing lets "freq=daily" read as FREQ=DAILY.
    std::transform(result.begin(), result.end(), result.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return result;
}

// The pieces between separators, each without the spaces and tabs around it
// (which readers of such rules have always passed over).
std::vector<std::string_view> split(std::string_view text, char separator) {
    std::vector<std::string_view> pieces;
    // Two separators in a row give an empty piece ("1,,2" gives "1", "", "2"), and so does an
    // empty text. parse skips empty parts, but integer and daysOf reject empty list items.
    for (std::size_t at = 0;;) {
        std::size_t end = text.find(separator, at);
        pieces.push_back(TextTrimming::trimmed(
            text.substr(at, end == std::string_view::npos ? std::string_view::npos : end - at)));
        if (end == std::string_view::npos) return pieces;
        at = end + 1;
    }
}

// A decimal number with an optional sign, nothing else.
std::optional<std::int64_t> integer(std::string_view text) {
    bool negative = !text.empty() && text.front() == '-';
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) text.remove_prefix(1);
    // The 12-digit cap keeps the value far inside int64, so from_chars cannot overflow and its
    // result needs no check. Callers apply the narrower ranges. A lone sign leaves an empty text
    // and fails, and "-0" reads as 0.
    if (text.empty() || text.size() > 12 || !std::all_of(text.begin(), text.end(), [](char c) {
            return c >= '0' && c <= '9';
        }))
        return std::nullopt;
    std::int64_t value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return negative ? -value : value;
}

// A list of numbers each within `low` to `high`, 0 left out unless allowed.
std::optional<std::vector<int>> numbers(std::string_view text, int low, int high, bool zeroAllowed) {
    std::vector<int> values;
    for (auto piece : split(text, ',')) {
        auto value = integer(piece);
        // Zero fails unless allowed, so BYMONTHDAY=0 is rejected while BYSECOND=0 is kept.
        if (!value || *value < low || *value > high || (*value == 0 && !zeroAllowed)) return std::nullopt;
        values.push_back(static_cast<int>(*value));
    }
    return values;
}

std::optional<int> weekdayOf(std::string_view name) {
    auto found = std::find(weekdayNames.begin(), weekdayNames.end(), name);
    if (found == weekdayNames.end()) return std::nullopt;
    return static_cast<int>(found - weekdayNames.begin());
}

std::optional<std::vector<RecurrenceRule::Day>> daysOf(std::string_view text) {
    std::vector<RecurrenceRule::Day> days;
    for (auto piece : split(text, ',')) {
        if (piece.size() < 2) return std::nullopt;
        // The last two characters name the weekday and anything before them is the ordinal. "-1FR"
        // gives ordinal -1 on weekday 5, and "FR" gives ordinal 0. An explicit "0FR" or "+0FR"
        // fails below, so ordinal 0 always means an unnumbered day.
        auto weekday = weekdayOf(piece.substr(piece.size() - 2));
        std::string_view number = piece.substr(0, piece.size() - 2);
        auto ordinal = number.empty() ? std::optional<std::int64_t>(0) : integer(number);
        if (!weekday || !ordinal || *ordinal < -53 || *ordinal > 53 || (!number.empty() && *ordinal == 0))
            return std::nullopt;
        days.push_back({static_cast<int>(*ordinal), *weekday});
    }
    return days;
}

std::optional<RecurrenceRule::Frequency> frequencyOf(std::string_view name) {
    using F = RecurrenceRule::Frequency;
    constexpr std::array<std::pair<std::string_view, F>, 7> names{{{"SECONDLY", F::secondly},
                                                                   {"MINUTELY", F::minutely},
                                                                   {"HOURLY", F::hourly},
                                                                   {"DAILY", F::daily},
                                                                   {"WEEKLY", F::weekly},
                                                                   {"MONTHLY", F::monthly},
                                                                   {"YEARLY", F::yearly}}};
    for (const auto& [text, frequency] : names)
        if (text == name) return frequency;
    return std::nullopt;
}

// A date (YYYYMMDD) or date-time (YYYYMMDDTHHMMSS, Z for UTC) of the years 1
// to 9999.
std::optional<RecurrenceRule::Until> untilOf(std::string_view text) {
    // digits gives nothing past the end of the text or on a non-digit, so a short or lettered text
    // fails at the first field it lacks.
    auto digits = [&](std::size_t at, std::size_t length) -> std::optional<int> {
        if (at + length > text.size()) return std::nullopt;
        int value = 0;
        for (char c : text.substr(at, length)) {
            if (c < '0' || c > '9') return std::nullopt;
            value = value * 10 + (c - '0');
        }
        return value;
    };
    RecurrenceRule::Until until;
    auto year = digits(0, 4), month = digits(4, 2), day = digits(6, 2);
    if (!year || !month || !day) return std::nullopt;
    until.fields = CivilDateTime{*year, *month, *day, 0, 0, 0};
    // Exactly 8 characters make a date. Otherwise only 15 characters (wall clock) or 16 ending in
    // Z (UTC) pass, as in "20240131T120000Z". The earlier digits check guarantees text[8] exists
    // here.
    if (text.size() == 8) until.isDate = true;
    else {
        auto hour = digits(9, 2), minute = digits(11, 2), second = digits(13, 2);
        bool utc = text.size() == 16 && text.back() == 'Z';
        if (text[8] != 'T' || !hour || !minute || !second || (text.size() != 15 && !utc)) return std::nullopt;
        until.fields.hour = *hour;
        until.fields.minute = *minute;
        until.fields.second = *second;
        until.isUTC = utc;
    }
    // The digit checks only make each field numeric; whether the fields form a real day and time
    // is left to CivilDateTime::isValid.
    if (!until.fields.isValid()) return std::nullopt;
    return until;
}

// Reads one part into the rule; false for a value it cannot take.
bool readPart(RecurrenceRule& rule, const std::string& name, std::string_view value, bool& hasFrequency) {
    // into writes the part only when the whole list parses.
    auto into = [&](std::vector<int>& part, int low, int high, bool zeroAllowed = false) {
        auto values = numbers(value, low, high, zeroAllowed);
        if (values) part = std::move(*values);
        return values.has_value();
    };
    if (name == "FREQ") {
        auto frequency = frequencyOf(value);
        if (frequency) rule.frequency = *frequency;
        // The assignment inside the return records that FREQ was seen, which parse requires once
        // every part is read.
        return hasFrequency = frequency.has_value();
    }
    if (name == "INTERVAL" || name == "COUNT") {
        auto number = integer(value);
        // INTERVAL and COUNT must be 1 to 2147483647. Rejecting 0 keeps count 0 free to mean that
        // the rule has no COUNT.
        if (!number || *number < 1 || *number > std::numeric_limits<std::int32_t>::max()) return false;
        (name == "INTERVAL" ? rule.interval : rule.count) = *number;
        return true;
    }
    if (name == "UNTIL") return (rule.until = untilOf(value)).has_value();
    if (name == "WKST") {
        auto weekday = weekdayOf(value);
        if (weekday) rule.weekStart = *weekday;
        return weekday.has_value();
    }
    if (name == "BYDAY") {
        auto days = daysOf(value);
        if (days) rule.days = std::move(*days);
        return days.has_value();
    }
    // 60 is accepted as a second here.
    if (name == "BYSECOND") return into(rule.seconds, 0, 60, true);
    if (name == "BYMINUTE") return into(rule.minutes, 0, 59, true);
    if (name == "BYHOUR") return into(rule.hours, 0, 23, true);
    // Negative values count from the end of the month or year.
    if (name == "BYMONTHDAY") return into(rule.monthDays, -31, 31);
    if (name == "BYYEARDAY") return into(rule.yearDays, -366, 366);
    if (name == "BYWEEKNO") return into(rule.weekNumbers, -53, 53);
    if (name == "BYMONTH") return into(rule.months, 1, 12);
    if (name == "BYSETPOS") return into(rule.setPositions, -366, 366);
    // The Gregorian calendar named as such, and its only way with days a
    // month lacks, are the rule as without them.
    if (name == "RSCALE") return value == "GREGORIAN";
    // RSCALE=GREGORIAN and SKIP=OMIT are accepted and change nothing; any other value of either
    // fails.
    if (name == "SKIP") return value == "OMIT";
    // Any other name fails unless it starts with "X-". rfind at position 0 is a prefix test, so
    // "X-FOO=1" is accepted and ignored.
    return name.rfind("X-", 0) == 0;
}

// A numbered BYDAY day where RFC 5545 gives the number no meaning, in a
// weekly rule or beside BYWEEKNO, is read as its weekday (as such rules have
// always been read, as a series of those weekdays).
void readNumberedDaysAsWeekdays(RecurrenceRule& rule) {
    using F = RecurrenceRule::Frequency;
    // Example: FREQ=WEEKLY;BYDAY=1MO,2MO,TU becomes MO,TU. Duplicates are dropped and the
    // first-seen order is kept.
    if (rule.frequency != F::weekly && rule.weekNumbers.empty()) return;
    std::vector<RecurrenceRule::Day> weekdays;
    for (const auto& day : rule.days) {
        RecurrenceRule::Day plain{0, day.weekday};
        if (std::find(weekdays.begin(), weekdays.end(), plain) == weekdays.end()) weekdays.push_back(plain);
    }
    rule.days = std::move(weekdays);
}

// The parts RFC 5545 gives only to other frequencies: BYWEEKNO outside a
// yearly rule, a numbered BYDAY day in a daily or finer one.
bool partsFitFrequency(const RecurrenceRule& rule) {
    using F = RecurrenceRule::Frequency;
    // After the collapse, numbered days can remain only in rules that are neither weekly nor have
    // BYWEEKNO, so this rejects them just in daily or finer ones.
    if (!rule.weekNumbers.empty() && rule.frequency != F::yearly) return false;
    return !rule.hasNumberedDays() || rule.frequency == F::monthly || rule.frequency == F::yearly;
}

}  // namespace

bool RecurrenceRule::hasNumberedDays() const {
    return std::any_of(days.begin(), days.end(), [](const Day& day) { return day.ordinal != 0; });
}

std::optional<RecurrenceRule> RecurrenceRule::parse(std::string_view text) {
    RecurrenceRule rule;
    bool hasFrequency = false;
    std::set<std::string> named;
    for (auto part : split(text, ';')) {
        // Skipping empty parts lets a trailing ";" or ";;" pass.
        if (part.empty()) continue;
        auto equals = part.find('=');
        // A part without "=" or with nothing before it, such as "=DAILY", fails.
        if (equals == std::string_view::npos || equals == 0) return std::nullopt;
        std::string name = upper(TextTrimming::trimmed(part.substr(0, equals)));
        std::string value = upper(TextTrimming::trimmed(part.substr(equals + 1)));
        // Names are compared after upper-casing, so "freq=DAILY;FREQ=WEEKLY" fails as a repeated
        // part. An empty value fails before readPart sees it.
        if (!named.insert(name).second || value.empty() || !readPart(rule, name, value, hasFrequency))
            return std::nullopt;
    }
    if (!hasFrequency) return std::nullopt;
    readNumberedDaysAsWeekdays(rule);
    if (!partsFitFrequency(rule)) return std::nullopt;
    return rule;
}

}  // namespace brimlet
