#pragma once

#include <chrono>
#include <cstddef>
#include <vector>

#include <libical/ical.h>

namespace brimlet {

// The occurrences of a recurring event: DTSTART, its RRULEs and RDATEs, less
// its EXDATEs, as original start values in the event's own form.
class EventRecurrence {
public:
    // No rule is followed further than this many instances, so every
    // expansion ends.
    static constexpr std::size_t maximumInstances = 100000;

    static bool isRecurring(icalcomponent* master);
    // Original starts up to and including `until`, ascending, each once.
    static std::vector<icaltimetype> originalStarts(icalcomponent* master, std::chrono::sys_seconds until);
    // The same, but each rule is followed only until it gave `wanted` starts
    // at or after `from` (its excluded starts not counted), which holds the
    // first `wanted` occurrences from there on; a rule finer than daily need
    // not run to its instance limit for them. `limited`, when given, is set to
    // whether a rule reached that limit with starts up to `until` still to
    // come, which are then missing.
    static std::vector<icaltimetype> originalStarts(icalcomponent* master, std::chrono::sys_seconds from,
                                                    std::chrono::sys_seconds until, std::size_t wanted,
                                                    bool* limited = nullptr);
};

}  // namespace brimlet
