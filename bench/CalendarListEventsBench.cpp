// Benchmark: "calendar_list_events" through the tool body over a vdir
// calendar of 1,000 and of 10,000 events (one .ics file each, as khal and
// vdirsyncer keep them), the answer text included. Each size runs 10 calls
// after one cold call that parses every file; median_ms is the figure to
// read. Counters: the cold call's milliseconds, and the resident memory
// (VmRSS) once the store exists and two seconds after the 10 calls (each
// call's end noted as the server's worker pool notes it, so that the freed
// memory is handed back after a quiet second), with their difference in MiB. StoreEvents times the store's part alone.
// ListNeverEndingEvents lists events that repeat without end over a thousand
// years (median_ms, and answer_MiB for the size of the answer text).
// ListLongAgoEvents lists one day of 2025 among events begun years earlier.
// ListOneLargeFile lists a month of one file of 1 or 5 MB (argument:
// megabytes; 2,000 events a megabyte) that changed since the last listing,
// so that each listing reads it anew: the listing CalendarEditBench's
// EditInOneLargeFile compares its edits with.
// Targets: median under 20 ms for 1,000 and under 200 ms for 10,000 events;
// RSS after the calls within 20 MiB of the RSS before them.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "CalendarBenchTools.h"
#include "Platform/Calendar/CalendarStore.h"
#include "Platform/Foundation/FreedMemory.h"
#include "Platform/Privacy/AuthorizationStore.h"

namespace {

using namespace brimlet;

long residentKiB() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
    return 0;
}

std::string eventFile(int index) {
    char start[32], end[32];
    int day = index % 365;
    std::chrono::sys_days date = std::chrono::sys_days(std::chrono::year(2027) / 1 / 1) + std::chrono::days(day);
    std::chrono::year_month_day ymd(date);
    int hour = 8 + index % 10;
    std::snprintf(start, sizeof start, "%04d%02u%02uT%02d0000", int(ymd.year()), unsigned(ymd.month()),
                  unsigned(ymd.day()), hour);
    std::snprintf(end, sizeof end, "%04d%02u%02uT%02d4500", int(ymd.year()), unsigned(ymd.month()),
                  unsigned(ymd.day()), hour);
    std::string uid = "bench-" + std::to_string(index);
    return "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//PIMUTILS.ORG//NONSGML khal / icalendar //EN\r\n"
           "BEGIN:VEVENT\r\nSUMMARY:Meeting " + std::to_string(index) + "\r\nDTSTART;TZID=Europe/Berlin:" + start +
           "\r\nDTEND;TZID=Europe/Berlin:" + end + "\r\nDTSTAMP:20261201T090000Z\r\nUID:" + uid +
           "\r\nLOCATION:Room " + std::to_string(index % 40) + "\r\nDESCRIPTION:Agenda for meeting " +
           std::to_string(index) + "\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n";
}

std::filesystem::path makeCalendar(int events, const std::function<std::string(int)>& file = eventFile) {
    std::filesystem::path root = CalendarBenchTools::makeRoot();
    auto folder = root / "calendars" / "bench";
    for (int index = 0; index < events; ++index)
        std::ofstream(folder / ("bench-" + std::to_string(index) + ".ics")) << file(index);
    return root;
}

using CalendarTools = CalendarBenchTools;

void ListEvents(benchmark::State& state) {
    ::setenv("TZ", "Europe/Berlin", 1);
    auto root = makeCalendar(static_cast<int>(state.range(0)));
    CalendarTools calendar(root);
    ToolBody body = calendar.tools.bodyFor("calendar_list_events");
    ToolArguments arguments = JSONObject{{"start_date", "2027-01-01T00:00:00"}, {"end_date", "2028-01-01T00:00:00"}};

    long idle = residentKiB();
    auto coldStart = std::chrono::steady_clock::now();
    auto cold = body(arguments);
    double coldMilliseconds =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - coldStart).count();
    if (cold.isError || cold.text.rfind("Found " + std::to_string(state.range(0)) + " events:", 0) != 0)
        state.SkipWithError("the cold call did not list every event");

    FreedMemory freedMemory;
    std::vector<double> calls;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        {
            auto result = body(arguments);
            benchmark::DoNotOptimize(result.text.data());
        }
        calls.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        freedMemory.noteRelease();
    }
    std::sort(calls.begin(), calls.end());
    std::this_thread::sleep_for(std::chrono::seconds(2));  // the quiet spell
    long after = residentKiB();
    state.counters["median_ms"] = calls.empty() ? 0 : calls[calls.size() / 2];
    state.counters["cold_ms"] = coldMilliseconds;
    state.counters["rss_idle_MiB"] = double(idle) / 1024;
    state.counters["rss_after_MiB"] = double(after) / 1024;
    state.counters["rss_growth_MiB"] = double(after - idle) / 1024;
    std::error_code error;
    std::filesystem::remove_all(root, error);
}

// The store's part alone: the events of the year, without dictionaries and
// JSON.
void StoreEvents(benchmark::State& state) {
    ::setenv("TZ", "Europe/Berlin", 1);
    auto root = makeCalendar(static_cast<int>(state.range(0)));
    AuthorizationStore authorization((root / "permissions.json").string());
    CalendarStore store(CalendarStore::Folders{root / "calendars", root / "reminders"}, authorization);
    auto calendars = store.calendars(CalendarEntityType::event);
    auto start = std::chrono::sys_days(std::chrono::year(2027) / 1 / 1);
    auto end = std::chrono::sys_days(std::chrono::year(2028) / 1 / 1);
    auto range = [&] { return store.events(std::chrono::sys_seconds(start), std::chrono::sys_seconds(end), calendars); };
    if (range().size() != static_cast<std::size_t>(state.range(0))) state.SkipWithError("not every event listed");
    std::vector<double> calls;
    for (auto _ : state) {
        auto begin = std::chrono::steady_clock::now();
        auto events = range();
        benchmark::DoNotOptimize(events.data());
        calls.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count());
    }
    std::sort(calls.begin(), calls.end());
    state.counters["median_ms"] = calls.empty() ? 0 : calls[calls.size() / 2];
    std::error_code error;
    std::filesystem::remove_all(root, error);
}

// Twenty events that repeat without end, daily (argument 0), every second
// (1), or every second from a day before the listing's start (2), listed over
// a thousand years: the listing searches four years and keeps at most
// CalendarStore::maximumOccurrencesPerSearch occurrences of each event, so
// the answer stays small whatever span a client asks for.
void ListNeverEndingEvents(benchmark::State& state) {
    ::setenv("TZ", "Europe/Berlin", 1);
    std::string rule = state.range(0) == 0 ? "FREQ=DAILY" : "FREQ=SECONDLY";
    std::string day = state.range(0) == 2 ? "20261231" : "20270101";
    auto root = makeCalendar(20, [&](int index) {
        return "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//bench//EN\r\nBEGIN:VEVENT\r\nUID:never-" +
               std::to_string(index) + "\r\nDTSTAMP:20261201T090000Z\r\nDTSTART:" + day + "T080000Z\r\nDTEND:" + day +
               "T080001Z\r\nRRULE:" + rule + "\r\nSUMMARY:Never ending " + std::to_string(index) +
               "\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n";
    });
    CalendarTools calendar(root);
    ToolBody body = calendar.tools.bodyFor("calendar_list_events");
    ToolArguments arguments = JSONObject{{"start_date", "2027-01-01T00:00:00"}, {"end_date", "3027-01-01T00:00:00"}};
    std::vector<double> calls;
    std::size_t answerBytes = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        auto result = body(arguments);
        calls.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        answerBytes = result.text.size();
    }
    std::sort(calls.begin(), calls.end());
    state.counters["median_ms"] = calls.empty() ? 0 : calls[calls.size() / 2];
    state.counters["answer_MiB"] = double(answerBytes) / (1024 * 1024);
    std::error_code error;
    std::filesystem::remove_all(root, error);
}

// Ten events from the year 1 whose rules find nothing: rules whose BYSETPOS
// names no position their months hold (argument 0), which end before any
// step, and ones that look at every period to the year 9999 without a match
// (1: 29 February every fourth year from year 1, never a leap year), each a
// step of the walk's budget. A listing of a day of 2026.
void ListRulesThatFindNothing(benchmark::State& state) {
    ::setenv("TZ", "Europe/Berlin", 1);
    const char* rules[2][2] = {{"FREQ=MONTHLY;BYDAY=MO;BYSETPOS=-40;COUNT=3", "FREQ=MONTHLY;BYMONTHDAY=13;BYDAY=FR;BYSETPOS=2"},
                               {"FREQ=YEARLY;INTERVAL=4;BYMONTH=2;BYMONTHDAY=29;COUNT=1",
                                "FREQ=MONTHLY;INTERVAL=48;BYMONTH=2;BYMONTHDAY=29;COUNT=1"}};
    auto root = makeCalendar(10, [&](int index) {
        return "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//bench//EN\r\nBEGIN:VEVENT\r\nUID:nothing-" +
               std::to_string(index) + "\r\nDTSTAMP:20261201T090000Z\r\nDTSTART:00010101T080000Z\r\n"
               "DTEND:00010101T090000Z\r\nRRULE:" + rules[state.range(0)][index % 2] + "\r\nSUMMARY:Nothing " +
               std::to_string(index) + "\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n";
    });
    CalendarTools calendar(root);
    ToolBody body = calendar.tools.bodyFor("calendar_list_events");
    ToolArguments arguments = JSONObject{{"start_date", "2026-03-10T00:00:00"}, {"end_date", "2026-03-11T00:00:00"}};
    std::vector<double> calls;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(body(arguments));
        calls.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(calls.begin(), calls.end());
    state.counters["median_ms"] = calls.empty() ? 0 : calls[calls.size() / 2];
    std::error_code error;
    std::filesystem::remove_all(root, error);
}

// Two hundred hourly events that never end, listed once over a thousand
// years: each gives up to CalendarStore::maximumOccurrencesPerSearch
// occurrences, and the listing as a whole answers at most
// CalendarStore::maximumEventsPerSearch of them. Run it alone under
// /usr/bin/time -v for the peak resident memory of one such listing.
void ListManyHourlyEvents(benchmark::State& state) {
    ::setenv("TZ", "Europe/Berlin", 1);
    auto root = makeCalendar(200, [](int index) {
        return "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//bench//EN\r\nBEGIN:VEVENT\r\nUID:hourly-" +
               std::to_string(index) + "\r\nDTSTAMP:20261201T090000Z\r\nDTSTART:20270101T080000Z\r\n"
               "DTEND:20270101T083000Z\r\nRRULE:FREQ=HOURLY\r\nSUMMARY:Hourly " + std::to_string(index) +
               "\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n";
    });
    CalendarTools calendar(root);
    ToolBody body = calendar.tools.bodyFor("calendar_list_events");
    ToolArguments arguments = JSONObject{{"start_date", "2027-01-01T00:00:00"}, {"end_date", "3027-01-01T00:00:00"}};
    std::size_t answerBytes = 0;
    std::string headline;
    for (auto _ : state) {
        auto result = body(arguments);
        answerBytes = result.text.size();
        headline = result.text.substr(0, result.text.find('\n'));
    }
    state.counters["answer_MiB"] = double(answerBytes) / (1024 * 1024);
    state.SetLabel(headline);
    std::error_code error;
    std::filesystem::remove_all(root, error);
}

// Events that began long ago, one day of 2025 listed: 200 hourly events
// (second argument 0) or 300 daily ones (1), begun on 7 January of the year
// given first. A listing follows each rule from its window, so the figure
// for events begun in 2014 or 1995 should stay near the one for 2024.
void ListLongAgoEvents(benchmark::State& state) {
    ::setenv("TZ", "Europe/Berlin", 1);
    bool hourly = state.range(1) == 0;
    std::string begun = std::to_string(state.range(0)) + "0107T103000Z";
    std::string ended = std::to_string(state.range(0)) + "0107T110000Z";
    auto root = makeCalendar(hourly ? 200 : 300, [&](int index) {
        return "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//bench//EN\r\nBEGIN:VEVENT\r\nUID:begun-" +
               std::to_string(index) + "\r\nDTSTAMP:20261201T090000Z\r\nDTSTART:" + begun + "\r\nDTEND:" + ended +
               "\r\nRRULE:FREQ=" + (hourly ? "HOURLY" : "DAILY") + "\r\nSUMMARY:Begun " + std::to_string(index) +
               "\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n";
    });
    CalendarTools calendar(root);
    ToolBody body = calendar.tools.bodyFor("calendar_list_events");
    ToolArguments arguments = JSONObject{{"start_date", "2025-06-15T00:00:00"}, {"end_date", "2025-06-16T00:00:00"}};
    std::string expected = "Found " + std::to_string(hourly ? 200 * 24 : 300) + " events:";
    std::vector<double> calls;
    std::string headline;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        auto result = body(arguments);
        calls.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        headline = result.text.substr(0, result.text.find('\n'));
    }
    if (headline != expected) state.SkipWithError(("not every occurrence listed: " + headline).c_str());
    std::sort(calls.begin(), calls.end());
    state.counters["median_ms"] = calls.empty() ? 0 : calls[calls.size() / 2];
    state.SetLabel(headline);
    std::error_code error;
    std::filesystem::remove_all(root, error);
}

void ListOneLargeFile(benchmark::State& state) {
    ::setenv("TZ", "Europe/Berlin", 1);
    std::filesystem::path root = CalendarBenchTools::makeRoot();
    CalendarBenchTools::writeLargeFile(root, static_cast<int>(state.range(0)));
    auto file = root / "calendars" / "bench" / "large.ics";
    CalendarTools calendar(root);
    ToolBody body = calendar.tools.bodyFor("calendar_list_events");
    ToolArguments arguments = JSONObject{{"start_date", "2027-01-01T00:00:00"}, {"end_date", "2027-02-01T00:00:00"}};
    std::vector<double> calls, warm;
    for (auto _ : state) {
        std::filesystem::last_write_time(file, std::filesystem::last_write_time(file) + std::chrono::seconds(1));
        auto start = std::chrono::steady_clock::now();
        auto result = body(arguments);
        calls.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        if (result.isError) state.SkipWithError(result.text.c_str());
        start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(body(arguments));
        warm.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(calls.begin(), calls.end());
    std::sort(warm.begin(), warm.end());
    state.counters["median_ms"] = calls.empty() ? 0 : calls[calls.size() / 2];
    state.counters["unchanged_ms"] = warm.empty() ? 0 : warm[warm.size() / 2];
    std::error_code error;
    std::filesystem::remove_all(root, error);
}

BENCHMARK(ListOneLargeFile)->Arg(1)->Arg(5)->Iterations(7)->Unit(benchmark::kMillisecond);

BENCHMARK(ListLongAgoEvents)
    ->Args({2014, 0})
    ->Args({2024, 0})
    ->Args({1995, 1})
    ->Args({2024, 1})
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);

BENCHMARK(ListNeverEndingEvents)->Arg(0)->Arg(1)->Arg(2)->Iterations(5)->Unit(benchmark::kMillisecond);

BENCHMARK(ListRulesThatFindNothing)->Arg(0)->Arg(1)->Iterations(5)->Unit(benchmark::kMillisecond);

BENCHMARK(ListManyHourlyEvents)->Iterations(1)->Unit(benchmark::kMillisecond);

BENCHMARK(StoreEvents)->Arg(1000)->Arg(10000)->Iterations(10)->Unit(benchmark::kMillisecond);

BENCHMARK(ListEvents)
    ->Arg(1000)
    ->Arg(10000)
    ->Iterations(10)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
