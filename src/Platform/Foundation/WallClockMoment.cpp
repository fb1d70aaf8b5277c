#include "Platform/Foundation/WallClockMoment.h"

#include <algorithm>
#include <vector>

namespace brimlet {
namespace {

using std::chrono::seconds;
using std::chrono::sys_seconds;

// The offsets the zone has around the fields read as UTC: every moment they
// can denote lies within a day of that, and so do the changes that matter.
std::vector<long> offsetsNear(sys_seconds asUTC, const WallClockMoment::OffsetAt& offsetAt) {
    std::vector<long> offsets;
    for (auto probe : {asUTC - std::chrono::days(1), asUTC, asUTC + std::chrono::days(1)}) {
        auto offset = offsetAt(probe);
        if (offset && std::find(offsets.begin(), offsets.end(), *offset) == offsets.end()) offsets.push_back(*offset);
    }
    return offsets;
}

}  // namespace

std::optional<sys_seconds> WallClockMoment::resolve(const CivilDateTime& wall, const OffsetAt& offsetAt) {
    auto asUTC = wall.asUTC();
    if (!asUTC) return std::nullopt;
    std::vector<long> offsets = offsetsNear(*asUTC, offsetAt);
    if (offsets.empty()) return std::nullopt;
    // A moment is one the fields denote when the zone has that very offset
    // there; of two (a repeated time) the earlier.
    std::optional<sys_seconds> earliest;
    for (long offset : offsets) {
        sys_seconds candidate = *asUTC - seconds(offset);
        if (offsetAt(candidate) == offset && (!earliest || candidate < *earliest)) earliest = candidate;
    }
    if (earliest) return earliest;
    // None: the fields lie in a gap. The earliest candidate lies before the
    // change, so the zone's offset there is the one before the gap.
    long largest = *std::max_element(offsets.begin(), offsets.end());
    auto before = offsetAt(*asUTC - seconds(largest));
    if (!before) return std::nullopt;
    return *asUTC - seconds(*before);
}

}  // namespace brimlet
