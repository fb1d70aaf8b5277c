#pragma once

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include <libical/ical.h>

#include "Platform/Calendar/RecurrenceBudget.h"

namespace brimlet {

// The occurrences of a recurring event: DTSTART, its RRULEs and RDATEs (the
// start of an RDATE period; RecurrenceDatePeriods gives its end), less its
// EXDATEs, as original start values in the event's own form. Each RRULE
// is read from its value text by Brimlet's own reading (RecurrenceRule); one
// that it cannot read gives no instance, so such an event has DTSTART and
// its RDATEs alone.
class EventRecurrence {
public:
    // No rule is followed further than this many instances from where it
    // starts, so every expansion ends.
    static constexpr std::size_t maximumInstances = 100000;

    static bool isRecurring(icalcomponent* master);
    // Original starts up to and including `until`, ascending, each once.
    // Every walk takes its steps from `budget` and ends when refused one:
    // the answer is short then (budget.isCut()).
    static std::vector<icaltimetype> originalStarts(icalcomponent* master, std::chrono::sys_seconds until,
                                                    RecurrenceBudget& budget);
    // The same with the rules given as value texts in place of the event's
    // own RRULEs.
    static std::vector<icaltimetype> originalStarts(icalcomponent* master, const std::vector<std::string>& rules,
                                                    std::chrono::sys_seconds until, RecurrenceBudget& budget);
    // The same, but only starts of occurrences that can overlap a window
    // from `from` on are wanted, `reach` being how long an occurrence lasts:
    // a rule is followed from `from` less `reach` (its earlier starts may be
    // missing from the answer), and from its first instance where only that
    // walk gives its instances right: with COUNT, which counts from there,
    // and in a calendar other than the Gregorian. Each rule
    // is followed only until it gave `wanted` starts at or after `from` (its
    // excluded starts not counted), which holds the first `wanted`
    // occurrences from there on. `leftOut`, when given, is set to the first
    // start up to `until` that a rule's instance limit left out, the
    // earliest one over all rules; none when nothing was left out.
    static std::vector<icaltimetype> originalStarts(icalcomponent* master, std::chrono::sys_seconds from,
                                                    std::chrono::sys_seconds until, std::size_t wanted,
                                                    std::chrono::seconds reach, RecurrenceBudget& budget,
                                                    std::optional<std::chrono::sys_seconds>* leftOut = nullptr);

private:
    static std::vector<icaltimetype> startsOf(icalcomponent* master, const std::vector<std::string>& rules,
                                              std::chrono::sys_seconds from, std::chrono::sys_seconds until,
                                              std::size_t wanted, std::chrono::seconds reach,
                                              RecurrenceBudget& budget,
                                              std::optional<std::chrono::sys_seconds>* leftOut);
};

}  // namespace brimlet
