#pragma once

#include <libical/ical.h>

#include "Platform/Foundation/SystemTimeZone.h"

namespace brimlet {

// The zones of the system's zone database as libical's time values carry
// them: one libical zone per name, made the first time the name is read and
// kept for the life of the process, that only names the zone. Its offsets
// are the system data's (SystemTimeZone), never libical's own reading of the
// zone, which misplaces changes in several zones and years.
class ICalSystemZones {
public:
    // The zone of a TZID the system's database holds ("UTC" is libical's
    // UTC zone); null otherwise.
    static const icaltimezone* named(const char* tzid);
    // The system's data for a zone that `named` gave; null for any other
    // zone (one a file defines, UTC).
    static const SystemTimeZone* dataOf(const icaltimezone* zone);
};

}  // namespace brimlet
