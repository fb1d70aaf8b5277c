#pragma once

#include <chrono>
#include <optional>

#include "Platform/Foundation/CivilDateTime.h"

namespace brimlet {

// The system's current time zone (as TZ and the system configuration give it,
// read afresh at every call), for turning moments into wall-clock fields and
// back.
class LocalTimeZone {
public:
    struct LocalFields {
        CivilDateTime dateTime;
        long offsetSeconds = 0;  // east of UTC
    };

    // The wall-clock fields and UTC offset of a moment here; none outside the
    // years 1 to 9999.
    static std::optional<LocalFields> fields(std::chrono::sys_seconds moment);
    // The moment that wall-clock fields denote here: the first of a time
    // that a change of offset repeats, and a time inside a gap read with the
    // offset before it (WallClockMoment); none when the fields are invalid.
    static std::optional<std::chrono::sys_seconds> moment(const CivilDateTime& dateTime);
};

}  // namespace brimlet
