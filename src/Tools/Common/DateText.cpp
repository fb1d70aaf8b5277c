/*
 * Turns date texts of tool arguments into moments and moments into answer texts. Parsing tries the
 * ISO 8601 form with a zone first and the four local wall-clock forms after it. Both read fixed
 * character positions through wallClock and digits, and both refuse moments that CivilDateTime
 * cannot hold. Writing goes through format: local feeds it the zone's offset rounded to whole
 * minutes, and utc feeds it zero, so the texts it writes are in a form that parse reads.
 */
#include "Tools/Common/DateText.h"

#include <cstdio>

#include "Platform/Foundation/CivilDateTime.h"
#include "Platform/Foundation/LocalTimeZone.h"

namespace brimlet {
namespace {

// Reads exactly `count` digits at `at`.
std::optional<int> digits(std::string_view text, size_t at, size_t count) {
    // Checking the end first keeps every index below in bounds, so a short text gives none rather
    // than a partial value.
    if (at + count > text.size()) return std::nullopt;
    int value = 0;
    for (size_t i = at; i < at + count; ++i) {
        // Any non-digit, a sign or a space included, fails the whole field, so "2024-1-15" is
        // refused rather than read as month 1.
        if (text[i] < '0' || text[i] > '9') return std::nullopt;
        value = value * 10 + (text[i] - '0');
    }
    return value;
}

struct WallClock {
    CivilDateTime fields;
    // 19 with seconds and 16 without; the zone designator, if any, starts here.
    size_t length = 0;  // characters read
};

// "yyyy-MM-dd" + separator + "HH:mm" + optional ":ss".
std::optional<WallClock> wallClock(std::string_view text, char separator, bool withSeconds) {
    // The fields sit at fixed positions: year 0–3, month 5–6, day 8–9, hour 11–12 and minute
    // 14–15. digits fails for any field past the end, so a text shorter than 16 characters is
    // refused before the separators at 4, 7, 10 and 13 are read.
    auto year = digits(text, 0, 4), month = digits(text, 5, 2), day = digits(text, 8, 2);
    auto hour = digits(text, 11, 2), minute = digits(text, 14, 2);
    if (!year || !month || !day || !hour || !minute) return std::nullopt;
    if (text[4] != '-' || text[7] != '-' || text[10] != separator || text[13] != ':') return std::nullopt;
    WallClock clock{{*year, *month, *day, *hour, *minute, 0}, 16};
    if (withSeconds) {
        auto second = digits(text, 17, 2);
        // Index 16 is read only once the size test has shown at least 19 characters.
        if (text.size() < 19 || text[16] != ':' || !second) return std::nullopt;
        clock.fields.second = *second;
        clock.length = 19;
    }
    // The fields are checked as a whole by CivilDateTime only after every position has matched.
    if (!clock.fields.isValid()) return std::nullopt;
    return clock;
}

// "Z", "+HH:MM" or "+HHMM" as seconds east of UTC.
std::optional<long> zoneOffset(std::string_view zone) {
    if (zone == "Z") return 0;
    // The length picks the form: 6 for "+HH:MM" and 5 for "+HHMM". For example, "+01:00" gives
    // 3600 and "-0530" gives -19800.
    if (zone.size() != 6 && zone.size() != 5) return std::nullopt;
    if (zone[0] != '+' && zone[0] != '-') return std::nullopt;
    auto hours = digits(zone, 1, 2);
    size_t minuteAt = zone.size() == 6 ? 4 : 3;
    if (zone.size() == 6 && zone[3] != ':') return std::nullopt;
    auto minutes = digits(zone, minuteAt, 2);
    if (!hours || !minutes || *hours > 23 || *minutes > 59) return std::nullopt;
    long offset = *hours * 3600L + *minutes * 60L;
    return zone[0] == '-' ? -offset : offset;
}

std::optional<std::chrono::sys_seconds> inRange(std::chrono::sys_seconds moment) {
    // A moment pushed outside the range CivilDateTime can express, for example by subtracting an
    // offset, is refused here.
    if (!CivilDateTime::fromUTC(moment)) return std::nullopt;
    return moment;
}

std::optional<std::chrono::sys_seconds> internetDateTime(std::string_view text) {
    auto clock = wallClock(text, 'T', true);
    if (!clock) return std::nullopt;
    // Everything after the 19 wall-clock characters must be a zone designator and nothing else. In
    // "2024-01-15T10:00:00+01:00", 10:00 is read as UTC and 3600 s are subtracted, giving 09:00
    // UTC.
    auto offset = zoneOffset(text.substr(clock->length));
    auto utc = clock->fields.asUTC();
    if (!offset || !utc) return std::nullopt;
    return inRange(*utc - std::chrono::seconds(*offset));
}

std::optional<std::chrono::sys_seconds> localDateTime(std::string_view text) {
    struct Pattern {
        char separator;
        bool withSeconds;
    };
    // Forms with seconds are tried first, and each form must take up the whole text. So
    // "2024-01-15T10:00" fails both seconds forms and matches the third, with seconds set to zero.
    for (Pattern pattern : {Pattern{'T', true}, Pattern{' ', true}, Pattern{'T', false}, Pattern{' ', false}}) {
        auto clock = wallClock(text, pattern.separator, pattern.withSeconds);
        if (!clock || clock->length != text.size()) continue;
        // When the zone gives no moment for the fields, the next pattern is tried; a moment that
        // is found but out of range ends the search with none.
        if (auto moment = LocalTimeZone::moment(clock->fields)) return inRange(*moment);
    }
    return std::nullopt;
}

std::string format(const CivilDateTime& fields, long offsetSeconds) {
    char text[48];
    int length = std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d", fields.year, fields.month,
                               fields.day, fields.hour, fields.minute, fields.second);
    std::string result(text, static_cast<size_t>(length));
    // Only whole minutes are written. An offset of 3600 gives 60 minutes and "+01:00", -19800
    // gives -330 minutes and "-05:30", and zero gives "Z".
    long minutes = offsetSeconds / 60;
    if (minutes == 0) return result + "Z";
    long magnitude = minutes < 0 ? -minutes : minutes;
    std::snprintf(text, sizeof text, "%c%02ld:%02ld", minutes < 0 ? '-' : '+', magnitude / 60, magnitude % 60);
    return result + text;
}

}  // namespace

std::optional<std::chrono::sys_seconds> DateText::parse(std::string_view text) {
    // Only a text that the zoned form refuses is read as local wall-clock time.
    if (auto moment = internetDateTime(text)) return moment;
    return localDateTime(text);
}

// An offset in ISO 8601 has no seconds, while local mean time before a zone's
// standard time has some (Berlin +00:53:28): the offset is written rounded to
// the nearest whole minute, beside the wall clock of that offset, so that the
// text names the same instant (up to 30 s off the zone's own clock, never off
// the moment).
std::string DateText::local(std::chrono::sys_seconds moment) {
    auto fields = LocalTimeZone::fields(moment);
    // Without local fields the UTC form is written instead, as it also is below when the shifted
    // wall clock is out of range.
    if (!fields) return utc(moment);
    const long seconds = fields->offsetSeconds;
    // Adding ±30 before a division that truncates toward zero rounds to the nearest minute on both
    // sides. For 3208, 3238 / 60 = 53 gives +00:53; for -3208, the same steps give -53 and -00:53.
    const std::chrono::seconds offset((seconds + (seconds < 0 ? -30 : 30)) / 60 * 60);
    if (auto shifted = CivilDateTime::fromUTC(moment + offset)) return format(*shifted, offset.count());
    return utc(moment);
}

std::string DateText::utc(std::chrono::sys_seconds moment) {
    // A moment outside the fields' range gives the empty text.
    if (auto fields = CivilDateTime::fromUTC(moment)) return format(*fields, 0);
    return {};
}

}  // namespace brimlet
