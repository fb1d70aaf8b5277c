#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "Platform/Foundation/PosixTimeZoneRule.h"

namespace brimlet {

// A zone of the system's zone database (/usr/share/zoneinfo), read from its
// TZif file (RFC 8536, versions 1 to 4): the offsets of its table of changes,
// the first of its types before the first change, and the POSIX rule at the
// file's end after the last, so that every year has the offsets the system
// data gives it.
class SystemTimeZone {
public:
    // The zone the database holds under a name such as "Europe/Berlin";
    // none for a name it does not hold, or whose file is not a zone's data or
    // counts leap seconds (those under "right/"). Only a name of letters,
    // digits, "_", "+" and "-" in parts joined by "/" is looked up, so none
    // is ever read as a path elsewhere.
    static std::optional<SystemTimeZone> named(std::string_view name);
    // The zone TZif data describes; none for data that is not well formed.
    static std::optional<SystemTimeZone> fromTZif(std::string_view data);

    // Whether a text is a name `named` looks up.
    static bool isZoneName(std::string_view name);

    // The offset east of UTC, in seconds, at a moment.
    long offsetAt(std::chrono::sys_seconds moment) const;

private:
    std::vector<std::int64_t> changes_;       // ascending, seconds since 1970 UTC
    std::vector<std::uint8_t> typeFrom_;      // the type in effect from each change on
    std::vector<long> offsets_;               // of each type, east of UTC
    std::optional<PosixTimeZoneRule> after_;  // from the last change on
};

}  // namespace brimlet
