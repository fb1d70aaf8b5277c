// Benchmark: one "calendar_update_event" of a title through the tool body,
// in a file that holds large recurrence rule lines the edit keeps as they
// are: one rule line (first argument 0) or 40,000 rule lines (1) per
// megabyte (third argument), in another event of the file (second argument
// 0) or in the edited event itself (1), where each edit changes one more
// occurrence (an override of it is added beside the event). An edit costs
// what the file's size makes it: median_ms should stay near the time it
// takes to read and write the file a few times, whichever shape its lines
// have, and double (not quadruple) with the megabytes.
// EditInOneLargeFile edits the title of one event of a file of 1 or 5 MB
// (argument: megabytes) that holds 2,000 events a megabyte, and lists a
// month of the same file after each edit, once the file's times say it
// changed (so the listing reads it anew, as ListOneLargeFile of
// CalendarListEventsBench does): median_ms of the edits, listing_ms of the
// listings, and edit_per_listing, their ratio.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "CalendarBenchTools.h"
#include "Platform/Calendar/ItemIdentifier.h"
#include "Platform/JSON/JSONValue.h"

namespace {

using namespace brimlet;

// Daily rule lines of about `megabytes` in all: one long line, or many short
// ones.
std::string ruleLines(bool manyLines, int megabytes) {
    if (!manyLines) return "RRULE:FREQ=DAILY;X-PAD=" + std::string(std::size_t(megabytes) << 20, 'A') + "\r\n";
    std::string lines;
    for (int index = 0; index < 40000 * megabytes; ++index)
        lines += "RRULE:FREQ=DAILY;X-N=" + std::to_string(index) + "\r\n";
    return lines;
}

std::string event(const std::string& uid, const std::string& day, const std::string& rules) {
    return "BEGIN:VEVENT\r\nUID:" + uid + "\r\nDTSTAMP:20261201T090000Z\r\nDTSTART:" + day +
           "T080000Z\r\nDTEND:" + day + "T090000Z\r\n" + rules + "SUMMARY:" + uid + "\r\nEND:VEVENT\r\n";
}

std::filesystem::path makeCalendar(bool manyLines, bool ownRules, int megabytes) {
    std::filesystem::path root = CalendarBenchTools::makeRoot();
    auto folder = root / "calendars" / "bench";
    std::string rules = ruleLines(manyLines, megabytes);
    std::ofstream(folder / "kept.ics", std::ios::binary)
        << "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//bench//EN\r\n" +
               event("kept", "20270301", ownRules ? "" : rules) + event("edited", "20270105", ownRules ? rules : "") +
               "END:VCALENDAR\r\n";
    return root;
}

// The ids of the edited event's occurrences (or of the event) from
// 2027-01-05 on, for a few days.
std::vector<std::string> editedIds(const ToolBody& list) {
    auto listed = list(JSONObject{{"start_date", "2027-01-05T00:00:00Z"}, {"end_date", "2027-01-10T00:00:00Z"}});
    JSONValue answer = JSONValue::parse(listed.text.substr(listed.text.find('\n') + 1));
    std::vector<std::string> ids;
    const JSONValue* events = answer.find("events");
    if (!events || !events->arrayValue()) return ids;
    for (const auto& event : *events->arrayValue())
        if (*event.find("title")->stringValue() == "edited") ids.push_back(*event.find("id")->stringValue());
    return ids;
}

void EditBesideKeptLines(benchmark::State& state) {
    ::setenv("TZ", "Europe/Berlin", 1);
    bool ownRules = state.range(1) == 1;
    auto root = makeCalendar(state.range(0) == 1, ownRules, static_cast<int>(state.range(2)));
    CalendarBenchTools calendar(root);
    ToolBody update = calendar.tools.bodyFor("calendar_update_event");
    auto ids = editedIds(calendar.tools.bodyFor("calendar_list_events"));
    if (ids.size() != (ownRules ? 5u : 1u)) {
        state.SkipWithError("the edited event is not listed as it should be");
        return;
    }
    std::vector<double> calls;
    std::size_t edit = 0;
    for (auto _ : state) {
        const std::string& id = ids[edit % ids.size()];
        auto start = std::chrono::steady_clock::now();
        auto result = update(JSONObject{{"event_id", id}, {"title", "Edited " + std::to_string(++edit)}});
        calls.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        if (result.isError) state.SkipWithError(result.text.c_str());
    }
    std::sort(calls.begin(), calls.end());
    state.counters["median_ms"] = calls.empty() ? 0 : calls[calls.size() / 2];
    state.counters["file_MiB"] =
        double(std::filesystem::file_size(root / "calendars" / "bench" / "kept.ics")) / (1 << 20);
    std::error_code error;
    std::filesystem::remove_all(root, error);
}

double elapsedMilliseconds(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

double median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void EditInOneLargeFile(benchmark::State& state) {
    ::setenv("TZ", "Europe/Berlin", 1);
    std::filesystem::path root = CalendarBenchTools::makeRoot();
    int events = CalendarBenchTools::writeLargeFile(root, static_cast<int>(state.range(0)));
    CalendarBenchTools calendar(root);
    ToolBody update = calendar.tools.bodyFor("calendar_update_event");
    ToolBody list = calendar.tools.bodyFor("calendar_list_events");
    ToolArguments month = JSONObject{{"start_date", "2027-01-01T00:00:00"}, {"end_date", "2027-02-01T00:00:00"}};
    std::string id = ItemIdentifier::make(calendar.store->calendars(CalendarEntityType::event).front().identifier,
                                          "large-" + std::to_string(events / 2));
    if (list(month).isError) state.SkipWithError("the month is not listed");
    std::vector<double> edits, listings;
    std::size_t edit = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        auto result = update(JSONObject{{"event_id", id}, {"title", "Edited " + std::to_string(++edit)}});
        edits.push_back(elapsedMilliseconds(start));
        if (result.isError) state.SkipWithError(result.text.c_str());
        auto file = root / "calendars" / "bench" / "large.ics";
        std::filesystem::last_write_time(file, std::filesystem::last_write_time(file) + std::chrono::seconds(1));
        start = std::chrono::steady_clock::now();
        auto listed = list(month);
        listings.push_back(elapsedMilliseconds(start));
        if (listed.isError) state.SkipWithError(listed.text.c_str());
    }
    state.counters["median_ms"] = median(edits);
    state.counters["listing_ms"] = median(listings);
    state.counters["edit_per_listing"] = median(listings) > 0 ? median(edits) / median(listings) : 0;
    state.counters["file_MiB"] =
        double(std::filesystem::file_size(root / "calendars" / "bench" / "large.ics")) / (1 << 20);
    std::error_code error;
    std::filesystem::remove_all(root, error);
}

BENCHMARK(EditInOneLargeFile)->Arg(1)->Arg(5)->Iterations(7)->Unit(benchmark::kMillisecond);

BENCHMARK(EditBesideKeptLines)->ArgsProduct({{0, 1}, {0, 1}, {1, 2}})->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
