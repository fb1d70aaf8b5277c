// Benchmark: what a listing costs for calendar files of unusual shapes,
// against a plain file of the same size. ListFileShape/<shape> lists the
// year 2027 of one file that changed since the last listing (so each
// listing reads it anew) holding one event with
//   0: 50,000 RDATE;VALUE=PERIOD lines (about 2.1 MB),
//   1: 100,000 plain RDATE lines (about 2.4 MB),
//   2: a SUMMARY line with 100,000 parameters (about 0.4 MB),
// and then the same year of a plain file of as many bytes (events of a
// calendar program's export). Counters: shape_ms and plain_ms, the medians,
// and ratio, shape_ms over plain_ms: a listing's cost should follow its
// file's bytes, so the ratio should stay near one whatever the shape.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "CalendarBenchTools.h"

namespace {

using namespace brimlet;

const std::string header = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//bench//shapes//EN\r\n";
const std::string footer = "END:VCALENDAR\r\n";

// "20270101T090000Z" plus `hours` hours, in UTC.
std::string utcAfter(int hours) {
    using namespace std::chrono;
    auto moment = sys_days(year(2027) / 1 / 1) + std::chrono::hours(9 + hours);
    auto day = floor<days>(moment);
    year_month_day date(day);
    char text[32];
    std::snprintf(text, sizeof text, "%04d%02u%02uT%02dZ", int(date.year()), unsigned(date.month()),
                  unsigned(date.day()), int((moment - day) / std::chrono::hours(1)));
    return std::string(text).insert(11, "0000");
}

std::string shapeLines(int shape) {
    std::string lines;
    if (shape == 0)
        for (int index = 1; index <= 50000; ++index) lines += "RDATE;VALUE=PERIOD:" + utcAfter(index) + "/PT30M\r\n";
    if (shape == 1)
        for (int index = 1; index <= 100000; ++index) lines += "RDATE:" + utcAfter(index) + "\r\n";
    if (shape == 2) {
        lines = "SUMMARY";
        for (int index = 0; index < 100000; ++index) lines += ";A=1";
        lines += ":Shaped\r\n";
    }
    return lines;
}

std::string shapeFile(int shape) {
    std::string lines = shapeLines(shape);
    return header + "BEGIN:VEVENT\r\nUID:shaped\r\nDTSTAMP:20261201T090000Z\r\nDTSTART:20270101T090000Z\r\n"
                    "DTEND:20270101T093000Z\r\n" + (shape == 2 ? lines : "SUMMARY:Shaped\r\n" + lines) +
           "END:VEVENT\r\n" + footer;
}

// Plain events, one every 335 minutes of 2027, until the file has `bytes`.
std::string plainFile(std::size_t bytes) {
    std::string text = header;
    for (int index = 0; text.size() + footer.size() < bytes; ++index) {
        std::string n = std::to_string(index);
        std::string start = utcAfter(index * 335 / 60);
        text += "BEGIN:VEVENT\r\nUID:plain-" + n + "\r\nDTSTAMP:20261201T090000Z\r\nDTSTART:" + start +
                "\r\nDURATION:PT45M\r\nSUMMARY:Meeting " + n + "\r\nLOCATION:Room " + std::to_string(index % 40) +
                "\r\nDESCRIPTION:Agenda for meeting " + n + "\\nReports from the teams\\nAny other business\r\n"
                "END:VEVENT\r\n";
    }
    return text + footer;
}

double millisecondsOf(const std::function<void()>& call) {
    auto start = std::chrono::steady_clock::now();
    call();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

double median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void ListFileShape(benchmark::State& state) {
    ::setenv("TZ", "Europe/Berlin", 1);
    std::filesystem::path root = CalendarBenchTools::makeRoot();
    auto folder = root / "calendars" / "bench";
    std::filesystem::create_directories(root / "calendars" / "plain");
    std::ofstream(root / "calendars" / "plain" / "displayname") << "Plain\n";
    std::string shaped = shapeFile(static_cast<int>(state.range(0)));
    std::ofstream(folder / "shaped.ics", std::ios::binary) << shaped;
    std::ofstream(root / "calendars" / "plain" / "plain.ics", std::ios::binary) << plainFile(shaped.size());
    CalendarBenchTools calendar(root);
    ToolBody body = calendar.tools.bodyFor("calendar_list_events");
    auto listing = [&](const std::string& name) {
        std::string identifier;
        for (const auto& known : calendar.store->calendars(CalendarEntityType::event))
            if (known.title == name) identifier = known.identifier;
        return ToolArguments(JSONObject{{"start_date", "2027-01-01T00:00:00"}, {"end_date", "2028-01-01T00:00:00"},
                                        {"calendar_ids", JSONArray{identifier}}});
    };
    ToolArguments shapedListing = listing("Bench"), plainListing = listing("Plain");
    std::vector<double> shapedCalls, plainCalls;
    auto touch = [](const std::filesystem::path& file) {
        std::filesystem::last_write_time(file, std::filesystem::last_write_time(file) + std::chrono::seconds(1));
    };
    for (auto _ : state) {
        touch(folder / "shaped.ics");
        shapedCalls.push_back(millisecondsOf([&] {
            auto result = body(shapedListing);
            if (result.isError || result.text.rfind("Found 0 ", 0) == 0) state.SkipWithError(result.text.c_str());
        }));
        touch(root / "calendars" / "plain" / "plain.ics");
        plainCalls.push_back(millisecondsOf([&] {
            auto result = body(plainListing);
            if (result.isError || result.text.rfind("Found 0 ", 0) == 0) state.SkipWithError(result.text.c_str());
        }));
    }
    state.counters["bytes"] = double(shaped.size());
    state.counters["shape_ms"] = median(shapedCalls);
    state.counters["plain_ms"] = median(plainCalls);
    state.counters["ratio"] = median(plainCalls) > 0 ? median(shapedCalls) / median(plainCalls) : 0;
    std::error_code error;
    std::filesystem::remove_all(root, error);
}

BENCHMARK(ListFileShape)->DenseRange(0, 2)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
