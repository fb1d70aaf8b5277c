#include "Platform/Calendar/EventRecurrence.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "Platform/Calendar/ICalTime.h"
#include "Platform/Foundation/CivilDateTime.h"
#include "Platform/Foundation/LocalTimeZone.h"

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

// Where a rule's instances are wanted: up to `until`, from `earliest` on when
// the rule can start there, and only until `wanted` of them lie at or after
// `from`.
struct Span {
    std::chrono::sys_seconds earliest;
    std::chrono::sys_seconds from;
    std::chrono::sys_seconds until;
    std::size_t wanted;
};

bool hasNoByParts(const icalrecurrencetype& rule) {
    for (const short* part : {rule.by_second, rule.by_minute, rule.by_hour, rule.by_day, rule.by_month_day,
                              rule.by_year_day, rule.by_week_no, rule.by_month, rule.by_set_pos})
        if (part[0] != ICAL_RECURRENCE_ARRAY_MAX) return false;
    return true;
}

// Whether libical gives the same instances from a later moment as a walk
// from the first one: never with COUNT, which counts from the first; for
// daily and coarser rules always; for finer rules only when they repeat every
// period without BY parts (libical 3.0 loses the phase of an INTERVAL, and
// misses instances of BY parts, when it starts those later).
bool canStartLater(const icalrecurrencetype& rule) {
    if (rule.count > 0 || rule.rscale) return false;
    switch (rule.freq) {
    case ICAL_DAILY_RECURRENCE:
    case ICAL_WEEKLY_RECURRENCE:
    case ICAL_MONTHLY_RECURRENCE:
    case ICAL_YEARLY_RECURRENCE: return true;
    case ICAL_HOURLY_RECURRENCE:
    case ICAL_MINUTELY_RECURRENCE:
    case ICAL_SECONDLY_RECURRENCE: return rule.interval <= 1 && hasNoByParts(rule);
    default: return false;
    }
}

// A moment in the form of the event's start (a date, UTC, a zone's or the
// local wall clock), early enough that no instance whose moment is at or
// after `moment` lies before it: a wall clock that a change of offset turns
// back repeats its times, so a rule finer than daily starts three hours
// earlier and others a day earlier; none outside the calendar's years.
std::optional<icaltimetype> iterationStart(const icaltimetype& start, const icalrecurrencetype& rule,
                                           std::chrono::sys_seconds moment) {
    using std::chrono::hours;
    bool isUTC = !start.is_date && start.zone == icaltimezone_get_utc_timezone();
    bool fine = rule.freq == ICAL_HOURLY_RECURRENCE || rule.freq == ICAL_MINUTELY_RECURRENCE ||
                rule.freq == ICAL_SECONDLY_RECURRENCE;
    if (!isUTC) moment -= fine ? hours(3) : hours(24);
    if (!CivilDateTime::fromUTC(moment)) return std::nullopt;
    if (isUTC) return ICalTime::utc(moment);
    if (start.zone && !start.is_date) {
        icaltimetype zoned = ICalTime::utc(moment);
        icaltimezone_convert_time(&zoned, icaltimezone_get_utc_timezone(), const_cast<icaltimezone*>(start.zone));
        zoned.zone = start.zone;
        return zoned;
    }
    auto local = LocalTimeZone::fields(moment);
    if (!local) return std::nullopt;
    icaltimetype time = start;
    time.year = local->dateTime.year;
    time.month = local->dateTime.month;
    time.day = local->dateTime.day;
    if (!start.is_date) {
        time.hour = local->dateTime.hour;
        time.minute = local->dateTime.minute;
        time.second = local->dateTime.second;
    }
    return time;
}

// Starts the iteration at `earliest` when the rule allows it and that lies
// past the first instance.
void startLater(icalrecur_iterator* iterator, const icalrecurrencetype& rule, const icaltimetype& start,
                std::chrono::sys_seconds earliest) {
    auto first = ICalTime::moment(start);
    if (!first || earliest <= *first || !canStartLater(rule)) return;
    if (auto later = iterationStart(start, rule, earliest)) icalrecur_iterator_set_start(iterator, *later);
}

// Answers the first start up to `until` that the instance limit left out,
// the earliest over all rules.
std::optional<std::chrono::sys_seconds> addRuleInstances(icalcomponent* master, const icaltimetype& start,
                                                         const Span& span, const std::set<std::string>& excluded,
                                                         std::vector<icaltimetype>& instances) {
    std::optional<std::chrono::sys_seconds> leftOut;
    for (icalproperty* property = icalcomponent_get_first_property(master, ICAL_RRULE_PROPERTY); property;
         property = icalcomponent_get_next_property(master, ICAL_RRULE_PROPERTY)) {
        icalrecurrencetype rule = icalproperty_get_rrule(property);
        RecurrenceIterator iterator{
            std::unique_ptr<icalrecur_iterator, RecurrenceIterator::Free>(icalrecur_iterator_new(rule, start))};
        if (!iterator.handle) continue;
        startLater(iterator.handle.get(), rule, start, span.earliest);
        std::size_t inSpan = 0;
        for (std::size_t count = 0; inSpan < span.wanted; ++count) {
            icaltimetype next = icalrecur_iterator_next(iterator.handle.get());
            if (icaltime_is_null_time(next)) break;
            next.zone = start.zone;
            next.is_date = start.is_date;
            auto moment = ICalTime::moment(next);
            if (!moment || *moment > span.until) break;
            if (count == EventRecurrence::maximumInstances) {
                if (!leftOut || *moment < *leftOut) leftOut = *moment;
                break;
            }
            instances.push_back(next);
            if (*moment >= span.from && !isExcluded(next, excluded)) ++inSpan;
        }
    }
    return leftOut;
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
    return originalStarts(master, std::chrono::sys_seconds::min(), until, SIZE_MAX, std::chrono::seconds(0));
}

std::vector<icaltimetype> EventRecurrence::originalStarts(icalcomponent* master, std::chrono::sys_seconds from,
                                                          std::chrono::sys_seconds until, std::size_t wanted,
                                                          std::chrono::seconds reach,
                                                          std::optional<std::chrono::sys_seconds>* leftOut) {
    icaltimetype start = ICalTime::read(master, ICAL_DTSTART_PROPERTY);
    auto startMoment = ICalTime::moment(start);
    if (!startMoment || *startMoment > until) return {};
    std::set<std::string> excluded = excludedOccurrences(master);
    std::vector<icaltimetype> instances{start};
    auto earliest = from == std::chrono::sys_seconds::min() ? from : from - std::max(reach, std::chrono::seconds(0));
    auto ruleLeftOut = addRuleInstances(master, start, Span{earliest, from, until, wanted}, excluded, instances);
    if (leftOut) *leftOut = ruleLeftOut;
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
