#include "Platform/Calendar/EventRecurrence.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "Platform/Calendar/ICalTime.h"
#include "Platform/Calendar/RecurrenceBudget.h"
#include "Platform/Calendar/RecurrenceParts.h"
#include "Platform/Calendar/RecurrenceWallClock.h"
#include "Platform/Calendar/SubDailyRecurrence.h"
#include "Platform/Calendar/WeekNumberRecurrence.h"
#include "Platform/Foundation/CivilDateTime.h"
#include "Platform/Foundation/LocalTimeZone.h"

namespace brimlet {
namespace {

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

// A rule libical 3.0 walks right with the same instances: a yearly rule
// with BYMONTHDAY and no BYMONTH (nor BYWEEKNO or BYYEARDAY) takes those days
// of every month, but libical takes only DTSTART's month; naming all twelve
// keeps the year as the period, so COUNT and BYSETPOS count as before (a
// numbered BYDAY would count within the month then: such a rule is left as it is).
icalrecurrencetype libicalEquivalent(icalrecurrencetype rule) {
    auto absent = [](const short* part) { return part[0] == ICAL_RECURRENCE_ARRAY_MAX; };
    if (rule.freq != ICAL_YEARLY_RECURRENCE || (rule.rscale && *rule.rscale) || absent(rule.by_month_day) ||
        !absent(rule.by_month) || !absent(rule.by_week_no) || !absent(rule.by_year_day) ||
        RecurrenceParts::hasNumberedDays(rule))
        return rule;
    for (short month = 1; month <= 12; ++month) rule.by_month[month - 1] = month;
    rule.by_month[12] = ICAL_RECURRENCE_ARRAY_MAX;
    return rule;
}

// Whether libical gives the same instances from a later moment as a walk
// from the first one: never with COUNT, which counts from the first; for
// daily and coarser Gregorian rules always (its restart of finer rules keeps
// DTSTART's hour and loses an INTERVAL's phase).
bool canStartLater(const icalrecurrencetype& rule) {
    if (rule.count > 0 || (rule.rscale && *rule.rscale)) return false;
    return rule.freq == ICAL_DAILY_RECURRENCE || rule.freq == ICAL_WEEKLY_RECURRENCE ||
           rule.freq == ICAL_MONTHLY_RECURRENCE || rule.freq == ICAL_YEARLY_RECURRENCE;
}

// Whether a Gregorian rule can give no instance past DTSTART whatever the
// years: its BYMONTHDAY names no day its months have; a daily rule whose
// INTERVAL is whole weeks never meets a weekday of BYDAY other than
// DTSTART's; RFC 5545 numbers BYDAY days (2MO) only in monthly and yearly
// rules, and libical 3.0 walks a daily or finer rule with them to its last
// year for nothing.
bool givesNothing(const icalrecurrencetype& rule, const icaltimetype& start) {
    if (rule.rscale && *rule.rscale) return false;
    if (RecurrenceParts::namesNoDay(rule)) return true;
    bool dailyOrFiner = rule.freq == ICAL_DAILY_RECURRENCE || rule.freq == ICAL_HOURLY_RECURRENCE ||
                        rule.freq == ICAL_MINUTELY_RECURRENCE || rule.freq == ICAL_SECONDLY_RECURRENCE;
    if (dailyOrFiner && RecurrenceParts::hasNumberedDays(rule)) return true;
    if (rule.freq != ICAL_DAILY_RECURRENCE || std::max<int>(rule.interval, 1) % 7 != 0) return false;
    auto weekdays = RecurrenceParts::weekdays(rule);
    if (weekdays.empty()) return false;
    auto first = RecurrenceWallClock::of(start);
    if (!first) return false;
    auto weekday = static_cast<int>(std::chrono::weekday(std::chrono::floor<std::chrono::days>(*first)).c_encoding());
    return !RecurrenceParts::admits(weekdays, weekday);
}

bool isZoned(const icaltimetype& time) {
    return !time.is_date && time.zone && time.zone != icaltimezone_get_utc_timezone();
}

// A time in a zone as bare wall-clock fields: libical walks a zoned time
// through its zone, moving an instance in a gap past it and every later one
// by as much.
icaltimetype wallClockOf(icaltimetype time) {
    if (isZoned(time)) time.zone = nullptr;
    return time;
}

// One rule's instances in order: Brimlet's own walk for the rules finer
// than daily and the yearly ones with BYWEEKNO, libical's iterator for the
// others, each instance of which is a step of the budget (its own walk
// between two instances stays within its last year, 2582).
class RuleInstances {
public:
    RuleInstances(const icalrecurrencetype& rule, const icaltimetype& start, std::chrono::sys_seconds until,
                  RecurrenceBudget& budget)
        : rule_(libicalEquivalent(rule)), budget_(&budget), zone_(start.zone) {
        if (givesNothing(rule_, start)) return;
        if (SubDailyRecurrence::expands(rule_, start)) subDaily_.emplace(rule_, start, until, budget);
        else if (WeekNumberRecurrence::expands(rule_, start)) weeks_.emplace(rule_, start, until, budget);
        else startLibrary(start);
    }

    bool isValid() const { return subDaily_ || weeks_ || library_; }
    icaltimetype next() {
        if (subDaily_) return subDaily_->next();
        if (weeks_) return weeks_->next();
        if (!budget_->take()) return icaltime_null_time();
        icaltimetype instance = icalrecur_iterator_next(library_.get());
        if (icaltime_is_null_time(instance)) return instance;
        instance.zone = zone_;
        if (until_) {
            auto moment = ICalTime::moment(instance);
            if (!moment || *moment > *until_) return icaltime_null_time();
        }
        return instance;
    }
    // Goes on from `time` (in the start's form) where that gives the same
    // instances from there as the walk from the first one.
    void startAt(const icaltimetype& time) {
        if (subDaily_ && rule_.count <= 0) subDaily_->skipTo(time);
        else if (weeks_ && rule_.count <= 0) weeks_->skipTo(time);
        else if (library_ && canStartLater(rule_)) icalrecur_iterator_set_start(library_.get(), wallClockOf(time));
    }
    const icalrecurrencetype& rule() const { return rule_; }

private:
    struct Free {
        void operator()(icalrecur_iterator* iterator) const { icalrecur_iterator_free(iterator); }
    };

    // libical would read a UTC UNTIL as a wall clock over a bare one: the
    // instances are bounded by its moment here instead.
    void startLibrary(const icaltimetype& start) {
        icalrecurrencetype walked = rule_;
        if (isZoned(start) && icaltime_is_utc(rule_.until)) {
            until_ = ICalTime::moment(rule_.until);
            if (until_) walked.until = icaltime_null_time();
        }
        library_.reset(icalrecur_iterator_new(walked, wallClockOf(start)));
    }

    icalrecurrencetype rule_;
    RecurrenceBudget* budget_;
    const icaltimezone* zone_;
    std::optional<std::chrono::sys_seconds> until_;
    std::optional<SubDailyRecurrence> subDaily_;
    std::optional<WeekNumberRecurrence> weeks_;
    std::unique_ptr<icalrecur_iterator, Free> library_;
};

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

// Starts the walk at `earliest` where that lies past the first instance.
void startLater(RuleInstances& instances, const icaltimetype& start, std::chrono::sys_seconds earliest) {
    auto first = ICalTime::moment(start);
    if (!first || earliest <= *first) return;
    if (auto later = iterationStart(start, instances.rule(), earliest)) instances.startAt(*later);
}

// Answers the first start up to `until` that the instance limit left out,
// the earliest over all rules.
std::optional<std::chrono::sys_seconds> addRuleInstances(icalcomponent* master, const icaltimetype& start,
                                                         const Span& span, const std::set<std::string>& excluded,
                                                         RecurrenceBudget& budget,
                                                         std::vector<icaltimetype>& instances) {
    std::optional<std::chrono::sys_seconds> leftOut;
    for (icalproperty* property = icalcomponent_get_first_property(master, ICAL_RRULE_PROPERTY); property;
         property = icalcomponent_get_next_property(master, ICAL_RRULE_PROPERTY)) {
        RuleInstances walk(icalproperty_get_rrule(property), start, span.until, budget);
        if (!walk.isValid()) continue;
        startLater(walk, start, span.earliest);
        std::size_t inSpan = 0;
        for (std::size_t count = 0; inSpan < span.wanted; ++count) {
            icaltimetype next = walk.next();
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

std::vector<icaltimetype> EventRecurrence::originalStarts(icalcomponent* master, std::chrono::sys_seconds until,
                                                          RecurrenceBudget& budget) {
    return originalStarts(master, std::chrono::sys_seconds::min(), until, SIZE_MAX, std::chrono::seconds(0), budget);
}

std::vector<icaltimetype> EventRecurrence::originalStarts(icalcomponent* master, std::chrono::sys_seconds from,
                                                          std::chrono::sys_seconds until, std::size_t wanted,
                                                          std::chrono::seconds reach, RecurrenceBudget& budget,
                                                          std::optional<std::chrono::sys_seconds>* leftOut) {
    icaltimetype start = ICalTime::read(master, ICAL_DTSTART_PROPERTY);
    auto startMoment = ICalTime::moment(start);
    if (!startMoment || *startMoment > until) return {};
    std::set<std::string> excluded = excludedOccurrences(master);
    std::vector<icaltimetype> instances{start};
    auto earliest = from == std::chrono::sys_seconds::min() ? from : from - std::max(reach, std::chrono::seconds(0));
    auto ruleLeftOut = addRuleInstances(master, start, Span{earliest, from, until, wanted}, excluded, budget,
                                         instances);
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
