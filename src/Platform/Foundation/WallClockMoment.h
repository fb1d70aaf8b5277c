#pragma once

#include <chrono>
#include <functional>
#include <optional>

#include "Platform/Foundation/CivilDateTime.h"

namespace brimlet {

// The moment that wall-clock fields denote in a zone, as iCalendar reads
// them: a time that a change of offset repeats is the first of the two, and
// a time that it skips is read with the offset in effect before the gap (so
// 02:30 on a day whose clocks jump from 02:00 to 03:00 is 03:30 on the new
// clock).
class WallClockMoment {
public:
    // The zone's offset east of UTC, in seconds, at a moment; none where the
    // zone cannot say.
    using OffsetAt = std::function<std::optional<long>(std::chrono::sys_seconds)>;

    // None when the fields are invalid or the zone gives no offset near them.
    static std::optional<std::chrono::sys_seconds> resolve(const CivilDateTime& wall, const OffsetAt& offsetAt);
};

}  // namespace brimlet
