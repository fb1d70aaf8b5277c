#include "Platform/Calendar/EventRecurrence.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <set>
#include <string>

#include "Platform/Calendar/ICalRuleText.h"
#include "Platform/Calendar/ICalTime.h"
#include "Platform/Calendar/PeriodRecurrence.h"
#include "Platform/Calendar/RecurrenceBudget.h"
#include "Platform/Calendar/RecurrenceParts.h"
#include "Platform/Calendar/RecurrenceRule.h"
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

// Whether a rule can give no instance past DTSTART whatever the years: its
// BYMONTHDAY names no day its months have; a daily rule whose INTERVAL is
// whole weeks never meets a weekday of BYDAY other than DTSTART's.
bool givesNothing(const RecurrenceRule& rule, const icaltimetype& start) {
    if (RecurrenceParts::namesNoDay(rule)) return true;
    if (rule.frequency != RecurrenceRule::Frequency::daily || rule.interval % 7 != 0 || rule.days.empty())
        return false;
    auto first = RecurrenceWallClock::of(start);
    if (!first) return false;
    auto weekday = static_cast<int>(std::chrono::weekday(std::chrono::floor<std::chrono::days>(*first)).c_encoding());
    return !RecurrenceParts::admits(RecurrenceParts::weekdays(rule), weekday);
}

// One rule's instances in order, from the walk that expands its frequency:
// hourly and finer, yearly by week numbers, or by days, weeks, months and
// years. Each takes its steps from the budget.
class RuleInstances {
public:
    RuleInstances(const RecurrenceRule& rule, const icaltimetype& start, std::chrono::sys_seconds until,
                  RecurrenceBudget& budget)
        : rule_(rule) {
        if (givesNothing(rule_, start)) return;
        if (SubDailyRecurrence::expands(rule_, start)) subDaily_.emplace(rule_, start, until, budget);
        else if (WeekNumberRecurrence::expands(rule_, start)) weeks_.emplace(rule_, start, until, budget);
        else if (PeriodRecurrence::expands(rule_, start)) periods_.emplace(rule_, start, until, budget);
    }

    bool isValid() const { return subDaily_ || weeks_ || periods_; }
    icaltimetype next() {
        if (subDaily_) return subDaily_->next();
        if (weeks_) return weeks_->next();
        return periods_->next();
    }
    // Goes on from `time` (in the start's form): a rule with COUNT counts
    // from its first instance and is walked from there.
    void startAt(const icaltimetype& time) {
        if (rule_.count > 0) return;
        if (subDaily_) subDaily_->skipTo(time);
        else if (weeks_) weeks_->skipTo(time);
        else if (periods_) periods_->skipTo(time);
    }
    const RecurrenceRule& rule() const { return rule_; }

private:
    RecurrenceRule rule_;
    std::optional<SubDailyRecurrence> subDaily_;
    std::optional<WeekNumberRecurrence> weeks_;
    std::optional<PeriodRecurrence> periods_;
};

// How far an instance's moment can lie before an earlier instance's: a
// change of offset turns a wall clock back (or reads a time in its gap with
// the offset before it) by hours, and a day at the most.
std::chrono::seconds reorderingOf(const RecurrenceRule& rule) {
    return rule.isFinerThanDaily() ? std::chrono::hours(3) : std::chrono::hours(24);
}

// A moment in the form of the event's start (a date, UTC, a zone's or the
// local wall clock), early enough that no instance whose moment is at or
// after `moment` lies before it: a wall clock that a change of offset turns
// back repeats its times, so a rule finer than daily starts three hours
// earlier and others a day earlier; none outside the calendar's years.
std::optional<icaltimetype> iterationStart(const icaltimetype& start, const RecurrenceRule& rule,
                                           std::chrono::sys_seconds moment) {
    bool isUTC = !start.is_date && start.zone == icaltimezone_get_utc_timezone();
    if (!isUTC) moment -= reorderingOf(rule);
    if (!CivilDateTime::fromUTC(moment)) return std::nullopt;
    if (isUTC) return ICalTime::utc(moment);
    if (start.zone && !start.is_date) return ICalTime::zoned(moment, start.zone);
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
// the earliest over all rules. A rule text that is not a rule Brimlet reads
// gives no instance. An instance past `until` ends a walk only once no later
// one can lie before it: a change of offset can read a later wall clock as
// an earlier moment (the times in a gap, read with the offset before it,
// lie after the first ones past it).
std::optional<std::chrono::sys_seconds> addRuleInstances(const std::vector<std::string>& rules,
                                                         const icaltimetype& start, const Span& span,
                                                         const std::set<std::string>& excluded,
                                                         RecurrenceBudget& budget,
                                                         std::vector<icaltimetype>& instances) {
    std::optional<std::chrono::sys_seconds> leftOut;
    for (const auto& text : rules) {
        auto rule = RecurrenceRule::parse(text);
        if (!rule) continue;
        RuleInstances walk(*rule, start, span.until, budget);
        if (!walk.isValid()) continue;
        auto reordering = reorderingOf(*rule);
        auto lastWanted = span.until > std::chrono::sys_seconds::max() - reordering ? span.until
                                                                                    : span.until + reordering;
        startLater(walk, start, span.earliest);
        std::size_t inSpan = 0;
        for (std::size_t count = 0; inSpan < span.wanted; ++count) {
            icaltimetype next = walk.next();
            if (icaltime_is_null_time(next)) break;
            next.zone = start.zone;
            next.is_date = start.is_date;
            auto moment = ICalTime::moment(next);
            if (!moment || *moment > lastWanted) break;
            if (*moment > span.until) continue;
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
    return !ICalRuleText::rules(master).empty() || icalcomponent_get_first_property(master, ICAL_RDATE_PROPERTY);
}

std::vector<icaltimetype> EventRecurrence::originalStarts(icalcomponent* master, std::chrono::sys_seconds until,
                                                          RecurrenceBudget& budget) {
    return originalStarts(master, ICalRuleText::rules(master), until, budget);
}

std::vector<icaltimetype> EventRecurrence::originalStarts(icalcomponent* master, const std::vector<std::string>& rules,
                                                          std::chrono::sys_seconds until, RecurrenceBudget& budget) {
    return startsOf(master, rules, std::chrono::sys_seconds::min(), until, SIZE_MAX, std::chrono::seconds(0), budget,
                    nullptr);
}

std::vector<icaltimetype> EventRecurrence::originalStarts(icalcomponent* master, std::chrono::sys_seconds from,
                                                          std::chrono::sys_seconds until, std::size_t wanted,
                                                          std::chrono::seconds reach, RecurrenceBudget& budget,
                                                          std::optional<std::chrono::sys_seconds>* leftOut) {
    return startsOf(master, ICalRuleText::rules(master), from, until, wanted, reach, budget, leftOut);
}

std::vector<icaltimetype> EventRecurrence::startsOf(icalcomponent* master, const std::vector<std::string>& rules,
                                                    std::chrono::sys_seconds from, std::chrono::sys_seconds until,
                                                    std::size_t wanted, std::chrono::seconds reach,
                                                    RecurrenceBudget& budget,
                                                    std::optional<std::chrono::sys_seconds>* leftOut) {
    icaltimetype start = ICalTime::read(master, ICAL_DTSTART_PROPERTY);
    auto startMoment = ICalTime::moment(start);
    if (!startMoment || *startMoment > until) return {};
    std::set<std::string> excluded = excludedOccurrences(master);
    std::vector<icaltimetype> instances{start};
    auto earliest = from == std::chrono::sys_seconds::min() ? from : from - std::max(reach, std::chrono::seconds(0));
    auto ruleLeftOut = addRuleInstances(rules, start, Span{earliest, from, until, wanted}, excluded, budget,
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
