#include "Platform/Calendar/EventRecurrence.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "Platform/Calendar/ICalTime.h"

namespace brimlet {
namespace {

struct RecurrenceIterator {
    struct Free {
        void operator()(icalrecur_iterator* iterator) const { icalrecur_iterator_free(iterator); }
    };
    std::unique_ptr<icalrecur_iterator, Free> handle;
};

std::set<std::string> excludedOccurrences(icalcomponent* master) {
    std::set<std::string> excluded;
    for (icalproperty* property = icalcomponent_get_first_property(master, ICAL_EXDATE_PROPERTY); property;
         property = icalcomponent_get_next_property(master, ICAL_EXDATE_PROPERTY)) {
        if (auto text = ICalTime::occurrenceText(ICalTime::read(property, master))) excluded.insert(*text);
    }
    return excluded;
}

bool isExcluded(const icaltimetype& instance, const std::set<std::string>& excluded) {
    if (excluded.empty()) return false;
    auto text = ICalTime::occurrenceText(instance);
    return text && excluded.count(*text);
}

// Where a rule's instances are wanted: up to `until`, and only until `wanted`
// of them lie at or after `from`.
struct Span {
    std::chrono::sys_seconds from;
    std::chrono::sys_seconds until;
    std::size_t wanted;
};

// Answers whether a rule reached the instance limit with instances up to
// `until` still to come.
bool addRuleInstances(icalcomponent* master, const icaltimetype& start, const Span& span,
                      const std::set<std::string>& excluded, std::vector<icaltimetype>& instances) {
    bool limited = false;
    for (icalproperty* property = icalcomponent_get_first_property(master, ICAL_RRULE_PROPERTY); property;
         property = icalcomponent_get_next_property(master, ICAL_RRULE_PROPERTY)) {
        RecurrenceIterator iterator{
            std::unique_ptr<icalrecur_iterator, RecurrenceIterator::Free>(
                icalrecur_iterator_new(icalproperty_get_rrule(property), start))};
        if (!iterator.handle) continue;
        std::size_t inSpan = 0;
        for (std::size_t count = 0; inSpan < span.wanted; ++count) {
            icaltimetype next = icalrecur_iterator_next(iterator.handle.get());
            if (icaltime_is_null_time(next)) break;
            next.zone = start.zone;
            next.is_date = start.is_date;
            auto moment = ICalTime::moment(next);
            if (!moment || *moment > span.until) break;
            if (count == EventRecurrence::maximumInstances) {
                limited = true;
                break;
            }
            instances.push_back(next);
            if (*moment >= span.from && !isExcluded(next, excluded)) ++inSpan;
        }
    }
    return limited;
}

void addDateInstances(icalcomponent* master, std::chrono::sys_seconds until, std::vector<icaltimetype>& instances) {
    for (icalproperty* property = icalcomponent_get_first_property(master, ICAL_RDATE_PROPERTY); property;
         property = icalcomponent_get_next_property(master, ICAL_RDATE_PROPERTY)) {
        icaltimetype time = ICalTime::read(property, master);
        auto moment = ICalTime::moment(time);
        if (moment && *moment <= until) instances.push_back(time);
    }
}

}  // namespace

bool EventRecurrence::isRecurring(icalcomponent* master) {
    return icalcomponent_get_first_property(master, ICAL_RRULE_PROPERTY) ||
           icalcomponent_get_first_property(master, ICAL_RDATE_PROPERTY);
}

std::vector<icaltimetype> EventRecurrence::originalStarts(icalcomponent* master, std::chrono::sys_seconds until) {
    return originalStarts(master, std::chrono::sys_seconds::min(), until, SIZE_MAX);
}

std::vector<icaltimetype> EventRecurrence::originalStarts(icalcomponent* master, std::chrono::sys_seconds from,
                                                          std::chrono::sys_seconds until, std::size_t wanted,
                                                          bool* limited) {
    icaltimetype start = ICalTime::read(master, ICAL_DTSTART_PROPERTY);
    auto startMoment = ICalTime::moment(start);
    if (!startMoment || *startMoment > until) return {};
    std::set<std::string> excluded = excludedOccurrences(master);
    std::vector<icaltimetype> instances{start};
    bool ruleLimited = addRuleInstances(master, start, Span{from, until, wanted}, excluded, instances);
    if (limited) *limited = ruleLimited;
    addDateInstances(master, until, instances);

    std::map<std::chrono::sys_seconds, icaltimetype> ordered;
    std::set<std::string> seen;
    for (const auto& instance : instances) {
        auto text = ICalTime::occurrenceText(instance);
        auto moment = ICalTime::moment(instance);
        if (!text || !moment || excluded.count(*text) || !seen.insert(*text).second) continue;
        ordered.emplace(*moment, instance);
    }
    std::vector<icaltimetype> result;
    result.reserve(ordered.size());
    for (const auto& [moment, instance] : ordered) result.push_back(instance);
    return result;
}

}  // namespace brimlet
