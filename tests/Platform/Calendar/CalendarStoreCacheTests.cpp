#include <gtest/gtest.h>

#include <fstream>
#include <thread>

#include "Tools/Calendar/CalendarFixture.h"

namespace brimlet::testing {
namespace {

using CalendarStoreCacheTest = CalendarFixture;
using namespace std::chrono;

std::string eventText(const std::string& uid, const std::string& title, int day) {
    std::string date = "202401" + std::string(day < 10 ? "0" : "") + std::to_string(day);
    return "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//test//EN\r\nBEGIN:VEVENT\r\nUID:" + uid +
           "\r\nDTSTAMP:20240101T000000Z\r\nDTSTART:" + date + "T100000Z\r\nDTEND:" + date +
           "T110000Z\r\nSUMMARY:" + title + "\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n";
}

// Another program (khal, vdirsyncer) changes the folder between two calls:
// the second call sees the change, whatever the cache kept.
TEST_F(CalendarStoreCacheTest, ChangesBehindTheCachesBackAreSeenOnTheNextCall) {
    addCalendar("work", "Work");
    auto folder = eventsRoot_ / "work";
    addItem("calendars", "work", "a.ics", eventText("a", "Alpha", 15));
    addItem("calendars", "work", "b.ics", eventText("b", "Bravo", 16));
    auto titles = [&] {
        std::vector<std::string> found;
        for (const auto& e : store_->events(utc(2024, 1, 1), utc(2024, 2, 1), store_->calendars(CalendarEntityType::event)))
            found.push_back(e.title);
        return found;
    };
    ASSERT_EQ(titles(), (std::vector<std::string>{"Alpha", "Bravo"}));

    struct Case {
        const char* change;
        std::function<void()> apply;
        std::vector<std::string> titles;
    };
    const Case cases[] = {
        {"rewritten in place, same size, new mtime",
         [&] {
             auto before = std::filesystem::last_write_time(folder / "a.ics");
             { std::ofstream(folder / "a.ics") << eventText("a", "Omega", 15); }
             std::filesystem::last_write_time(folder / "a.ics", before + seconds(5));
         },
         {"Omega", "Bravo"}},
        {"a new file", [&] { std::ofstream(folder / "c.ics") << eventText("c", "Charlie", 17); },
         {"Omega", "Bravo", "Charlie"}},
        {"a removed file", [&] { std::filesystem::remove(folder / "b.ics"); }, {"Omega", "Charlie"}},
        {"replaced by rename",
         [&] {
             { std::ofstream(folder / "c.tmp") << eventText("c", "Delta", 14); }
             std::filesystem::rename(folder / "c.tmp", folder / "c.ics");
         },
         {"Delta", "Omega"}},
    };
    for (const auto& c : cases) {
        c.apply();
        EXPECT_EQ(titles(), c.titles) << c.change;
    }
    auto delta = store_->events(utc(2024, 1, 14), utc(2024, 1, 15), store_->calendars(CalendarEntityType::event));
    ASSERT_EQ(delta.size(), 1u);
    CalendarEvent renamed = delta[0];
    renamed.title = "Echo";
    EXPECT_EQ(store_->saveEvent(renamed).title, "Echo");
    EXPECT_EQ(store_->eventWithIdentifier(renamed.identifier)->title, "Echo");
}

// Tool bodies run on several threads at once: reads go on beside writes, and
// writes to one folder (here two events in one file) lose nothing.
TEST_F(CalendarStoreCacheTest, ConcurrentReadsAndWritesToOneFolderLoseNothing) {
    addCalendar("work", "Work");
    addItem("calendars", "work", "pair.ics",
            "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//test//EN\r\n"
            "BEGIN:VEVENT\r\nUID:left\r\nDTSTAMP:20240101T000000Z\r\nDTSTART:20240115T100000Z\r\n"
            "DTEND:20240115T110000Z\r\nSUMMARY:left\r\nEND:VEVENT\r\n"
            "BEGIN:VEVENT\r\nUID:right\r\nDTSTAMP:20240101T000000Z\r\nDTSTART:20240115T120000Z\r\n"
            "DTEND:20240115T130000Z\r\nSUMMARY:right\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n");
    auto calendars = store_->calendars(CalendarEntityType::event);
    auto events = store_->events(utc(2024, 1, 15), utc(2024, 1, 16), calendars);
    ASSERT_EQ(events.size(), 2u);
    constexpr int rounds = 20;
    std::vector<std::thread> threads;
    for (const auto& original : events) {
        threads.emplace_back([this, original] {
            CalendarEvent changed = original;
            for (int round = 1; round <= rounds; ++round) {
                changed.title = original.title + " " + std::to_string(round);
                store_->saveEvent(changed);
            }
        });
    }
    threads.emplace_back([this, calendars] {
        for (int round = 0; round < rounds; ++round) {
            EXPECT_EQ(store_->events(utc(2024, 1, 15), utc(2024, 1, 16), calendars).size(), 2u);
        }
    });
    threads.emplace_back([this, calendars] {
        for (int round = 0; round < rounds / 4; ++round) {
            CalendarEvent added;
            added.calendarIdentifier = calendars[0].identifier;
            added.title = "added";
            added.startDate = utc(2024, 2, 1);
            added.endDate = utc(2024, 2, 1, 1);
            store_->saveEvent(added);
        }
    });
    for (auto& thread : threads) thread.join();
    std::vector<std::string> titles;
    for (const auto& e : store_->events(utc(2024, 1, 15), utc(2024, 1, 16), calendars)) titles.push_back(e.title);
    EXPECT_EQ(titles, (std::vector<std::string>{"left 20", "right 20"}));
    EXPECT_EQ(store_->events(utc(2024, 2, 1), utc(2024, 2, 2), calendars).size(), 5u);
}

// A listing of a thousand items or more starts the store's helper that hands
// freed memory back; listings from several threads and the store's end
// (which stops the helper) stay sound.
TEST_F(CalendarStoreCacheTest, LargeListingsFromSeveralThreadsAndTheStoresEnd) {
    addCalendar("work", "Work");
    std::string text = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//test//EN\r\n";
    for (int index = 0; index < 1200; ++index) {
        text += "BEGIN:VEVENT\r\nUID:e" + std::to_string(index) +
                "\r\nDTSTAMP:20240101T000000Z\r\nDTSTART:20240115T100000Z\r\nDTEND:20240115T110000Z\r\n"
                "SUMMARY:Event\r\nEND:VEVENT\r\n";
    }
    addItem("calendars", "work", "many.ics", text + "END:VCALENDAR\r\n");
    auto calendars = store_->calendars(CalendarEntityType::event);
    std::vector<std::thread> threads;
    for (int thread = 0; thread < 3; ++thread) {
        threads.emplace_back([this, calendars] {
            for (int round = 0; round < 3; ++round)
                EXPECT_EQ(store_->events(utc(2024, 1, 15), utc(2024, 1, 16), calendars).size(), 1200u);
        });
    }
    for (auto& thread : threads) thread.join();
    tools_.reset();
    store_.reset();
}

}  // namespace
}  // namespace brimlet::testing
