#include <gtest/gtest.h>

#include <fstream>

#include "Platform/Calendar/ItemIdentifier.h"
#include "Tools/Calendar/CalendarFixture.h"

namespace brimlet::testing {
namespace {

using CalendarStoreTest = CalendarFixture;
using namespace std::chrono;

const char* twoItems =
    "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//test//EN\r\n"
    "BEGIN:VEVENT\r\nUID:one\r\nDTSTAMP:20240101T000000Z\r\nDTSTART:20240115T100000Z\r\nDTEND:20240115T110000Z\r\n"
    "SUMMARY:One\r\nEND:VEVENT\r\n"
    "BEGIN:VEVENT\r\nUID:two\r\nDTSTAMP:20240101T000000Z\r\nDTSTART;VALUE=DATE:20240116\r\n"
    "SUMMARY:Two\r\nRDATE;VALUE=DATE:20240120\r\nEND:VEVENT\r\n"
    "END:VCALENDAR\r\n";

TEST_F(CalendarStoreTest, SymbolicLinksOutOfTheStoreAreNotFollowed) {
    addCalendar("work", "Work");
    std::filesystem::create_directories(directory_ / "elsewhere");
    { std::ofstream(directory_ / "elsewhere" / "secret.ics") << twoItems; }
    std::filesystem::create_symlink(directory_ / "elsewhere" / "secret.ics", eventsRoot_ / "work" / "link.ics");
    std::filesystem::create_directory_symlink(directory_ / "elsewhere", eventsRoot_ / "linked");
    EXPECT_EQ(store_->calendars(CalendarEntityType::event).size(), 1u);
    EXPECT_TRUE(store_->events(utc(2024, 1, 1), utc(2024, 2, 1), store_->calendars(CalendarEntityType::event)).empty());
}

TEST_F(CalendarStoreTest, IdentifiersAreOpaqueKeysNotNames) {
    std::string work = addCalendar("work", "Work");
    EXPECT_EQ(work, ItemIdentifier::forCalendar(CalendarEntityType::event, "work"));
    EXPECT_EQ(work.find("work"), std::string::npos);
    EXPECT_FALSE(store_->calendarWithIdentifier("work"));
    EXPECT_NE(ItemIdentifier::forCalendar(CalendarEntityType::reminder, "work"), work);
    for (const char* text : {"", "work", "0123456789ABCDEF-0123456789ABCDEF-../x", "0123456789abcdef-0123456789ABCDEF"})
        EXPECT_FALSE(ItemIdentifier::parse(text)) << text;
    EXPECT_TRUE(ItemIdentifier::parse("0123456789ABCDEF-0123456789ABCDEF-20240115T083000Z"));
}

TEST_F(CalendarStoreTest, ReadsAllDayAndRDateOccurrencesAndRemovesOnlyTheItemAsked) {
    std::string work = addCalendar("work", "Work");
    addItem("calendars", "work", "both.ics", twoItems);
    auto calendars = store_->calendars(CalendarEntityType::event);
    auto events = store_->events(utc(2024, 1, 1), utc(2024, 2, 1), calendars);
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].title, "One");
    EXPECT_TRUE(events[1].isAllDay);
    EXPECT_EQ(events[1].startDate, utc(2024, 1, 15, 23));  // local midnight in Berlin
    EXPECT_EQ(events[2].startDate, utc(2024, 1, 19, 23));
    store_->removeEvent(events[0]);
    std::string text = readFile(eventsRoot_ / "work" / "both.ics");
    EXPECT_EQ(text.find("UID:one"), std::string::npos);
    EXPECT_NE(text.find("UID:two"), std::string::npos);
    EXPECT_EQ(store_->events(utc(2024, 1, 1), utc(2024, 2, 1), calendars).size(), 2u);
}

TEST(CalendarStoreSearchTest, AnEndMoreThanFourCalendarYearsOnCountsAsFourYearsOn) {
    auto at = [](int y, unsigned m, unsigned d, int h = 0) { return sys_days(year(y) / m / d) + hours(h); };
    struct Case {
        sys_seconds start;
        sys_seconds end;
        sys_seconds used;
    };
    const Case cases[] = {
        {at(2024, 1, 1), at(3024, 1, 1), at(2028, 1, 1)},
        {at(2024, 1, 1, 13), sys_seconds::max(), at(2028, 1, 1, 13)},
        {at(2024, 2, 29, 5), at(2030, 1, 1), at(2028, 2, 29, 5)},
        {at(2096, 2, 29, 5), at(2200, 1, 1), at(2100, 2, 28, 5)},  // 2100 has no 29 February
        {at(2024, 1, 1), at(2027, 12, 31), at(2027, 12, 31)},
        {at(2024, 1, 1), at(2023, 1, 1), at(2023, 1, 1)},  // an inverted span matches nothing anyway
    };
    for (const auto& c : cases) EXPECT_EQ(CalendarStore::searchEnd(c.start, c.end), c.used) << c.start.time_since_epoch().count();
}

TEST_F(CalendarStoreTest, SavedItemsKeepPropertiesTheStoreDoesNotKnow) {
    addReminderList("home", "Home");
    addItem("reminders", "home", "task.ics",
            "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//test//EN\r\nBEGIN:VTODO\r\nUID:task\r\n"
            "DTSTAMP:20240101T000000Z\r\nSUMMARY:Task\r\nCATEGORIES:home\r\nX-OTHER:kept\r\n"
            "BEGIN:VALARM\r\nACTION:DISPLAY\r\nTRIGGER:-PT15M\r\nDESCRIPTION:Task\r\nEND:VALARM\r\n"
            "END:VTODO\r\nEND:VCALENDAR\r\n");
    auto reminders = store_->reminders({ReminderPredicate::Kind::all,
                                        {store_->calendars(CalendarEntityType::reminder)[0].identifier}, std::nullopt, std::nullopt});
    ASSERT_EQ(reminders.size(), 1u);
    Reminder changed = reminders[0];
    changed.title = "Task, renamed";
    changed.priority = 9;
    Reminder saved = store_->saveReminder(changed);
    EXPECT_EQ(saved.title, "Task, renamed");
    std::string text = readFile(remindersRoot_ / "home" / "task.ics");
    for (const char* expected : {"CATEGORIES:home", "X-OTHER:kept", "BEGIN:VALARM", "SUMMARY:Task\\, renamed", "PRIORITY:9"})
        EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;
    changed.priority = 12;
    EXPECT_THROW(store_->saveReminder(changed), std::exception);
}

// A file can hold several items (one written by another program): moving one
// reminder to another list takes it out of the file and leaves the others.
TEST_F(CalendarStoreTest, MovingAReminderOutOfASharedFileLeavesTheOthersInTheirList) {
    std::string home = addReminderList("home", "Home");
    std::string work = addReminderList("work", "Work");
    addItem("reminders", "home", "both.ics",
            "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//test//EN\r\n"
            "BEGIN:VTODO\r\nUID:moving\r\nDTSTAMP:20240101T000000Z\r\nSUMMARY:Moving\r\nEND:VTODO\r\n"
            "BEGIN:VTODO\r\nUID:staying\r\nDTSTAMP:20240101T000000Z\r\nSUMMARY:Staying\r\nEND:VTODO\r\n"
            "END:VCALENDAR\r\n");
    auto moving = store_->reminderWithIdentifier(ItemIdentifier::make(home, "moving"));
    ASSERT_TRUE(moving);
    moving->calendarIdentifier = work;
    EXPECT_EQ(store_->saveReminder(*moving).calendarIdentifier, work);
    std::string left = readFile(remindersRoot_ / "home" / "both.ics");
    EXPECT_EQ(left.find("UID:moving"), std::string::npos) << left;
    EXPECT_NE(left.find("UID:staying"), std::string::npos) << left;
    auto moved = itemFiles("reminders", "work");
    ASSERT_EQ(moved.size(), 1u);
    std::string text = readFile(moved[0]);
    EXPECT_NE(text.find("UID:moving"), std::string::npos) << text;
    EXPECT_EQ(text.find("UID:staying"), std::string::npos) << text;
}

TEST_F(CalendarStoreTest, IncompleteAndCompletedPredicatesUseDueAndCompletionDates) {
    std::string home = addReminderList("home", "Home");
    Reminder open;
    open.calendarIdentifier = home;
    open.title = "Open";
    open.dueDateComponents = DateComponents{2024, 1, 15, 9, 0};
    store_->saveReminder(open);
    Reminder done = open;
    done.title = "Done";
    done.isCompleted = true;
    store_->saveReminder(done);
    auto titles = [&](ReminderPredicate predicate) {
        predicate.calendarIdentifiers = {home};
        std::vector<std::string> found;
        for (const auto& r : store_->reminders(predicate)) found.push_back(r.title);
        std::sort(found.begin(), found.end());
        return found;
    };
    auto now = time_point_cast<seconds>(system_clock::now());
    EXPECT_EQ(titles({ReminderPredicate::Kind::incomplete, {}, utc(2024, 1, 15, 8), utc(2024, 1, 15, 8)}),
              std::vector<std::string>{"Open"});
    EXPECT_TRUE(titles({ReminderPredicate::Kind::incomplete, {}, utc(2024, 1, 16), std::nullopt}).empty());
    EXPECT_EQ(titles({ReminderPredicate::Kind::completed, {}, now - hours(1), now + hours(1)}),
              std::vector<std::string>{"Done"});
    EXPECT_EQ(titles({ReminderPredicate::Kind::all, {}, std::nullopt, std::nullopt}),
              (std::vector<std::string>{"Done", "Open"}));
    EXPECT_TRUE(store_->reminders({ReminderPredicate::Kind::all, {}, std::nullopt, std::nullopt}).empty());
}

}  // namespace
}  // namespace brimlet::testing
