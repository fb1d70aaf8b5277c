#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <fstream>
#include <functional>
#include <future>
#include <map>
#include <mutex>
#include <thread>

#include "Platform/Calendar/CalendarFolder.h"
#include "Tools/Calendar/CalendarFixture.h"

namespace brimlet::testing {
namespace {

using namespace std::chrono_literals;

// Waits only guard against a hang: a busy machine and sanitizer builds are
// slow, and each scene goes on as soon as what it waits for has happened.
constexpr auto conflictHangGuard = 120s;

// Something that happens once, for another thread to wait for.
class OneTimeHappening {
public:
    void happen() {
        std::lock_guard lock(mutex_);
        happened_ = true;
        changed_.notify_all();
    }
    bool waitFor() {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, conflictHangGuard, [this] { return happened_; });
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool happened_ = false;
};

const char* openingLines = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//test//EN\r\n";
const char* closingLine = "END:VCALENDAR\r\n";

std::string conflictEvent(const std::string& uid, const std::string& title, const std::string& more = "") {
    return "BEGIN:VEVENT\r\nUID:" + uid + "\r\nDTSTAMP:20240101T000000Z\r\nDTSTART:20240115T100000Z\r\n"
           "DTEND:20240115T110000Z\r\nSUMMARY:" + title + "\r\n" + more + "END:VEVENT\r\n";
}

std::string conflictTask(const std::string& uid, const std::string& title, const std::string& more = "") {
    return "BEGIN:VTODO\r\nUID:" + uid + "\r\nDTSTAMP:20240101T000000Z\r\nSUMMARY:" + title + "\r\n" + more +
           "END:VTODO\r\n";
}

bool textHolds(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// Runs `work` on a thread of its own and answers whether it ended. Work that
// waits for good on the FIFO at `fifo` is let go (a writer opens it) before
// false is answered.
template <typename Work>
bool endsBesideFifo(const std::filesystem::path& fifo, Work work) {
    auto done = std::async(std::launch::async, work);
    if (done.wait_for(conflictHangGuard) == std::future_status::ready) return true;
    int writer = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
    if (writer >= 0) ::close(writer);
    done.wait();
    return false;
}

// The names of a folder's entries that hold `part`.
std::vector<std::string> entriesHolding(const std::filesystem::path& folder, const std::string& part) {
    std::vector<std::string> found;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error))
        if (textHolds(entry.path().filename().string(), part)) found.push_back(entry.path().filename().string());
    return found;
}

// The identifier of the listed item with the title; empty when none has it.
std::string listedIdTitled(const JSONValue& listing, const char* list, const std::string& title) {
    for (const auto& item : *listing.find(list)->arrayValue())
        if (*item.find("title")->stringValue() == title) return *item.find("id")->stringValue();
    return {};
}

// The scenes of these tests: a calendar "Home" of events, or reminder lists
// "Home" and "Work", with items in "Home" on 15 January 2024.
class CalendarEditConflictTest : public CalendarFixture {
protected:
    // Empties both roots and makes the calendar or the lists; answers the
    // list "Work"'s identifier (empty for events).
    std::string freshHome(bool isEvent) {
        std::filesystem::remove_all(eventsRoot_);
        std::filesystem::remove_all(remindersRoot_);
        if (isEvent) {
            addCalendar("home", "Home");
            return {};
        }
        addReminderList("home", "Home");
        return addReminderList("work", "Work");
    }
    // The events of 15 January 2024 or all reminders.
    JSONValue listed(bool isEvent) const {
        return answerJSON(isEvent ? call("calendar_list_events", range("2024-01-15T00:00:00Z", "2024-01-16T00:00:00Z"))
                                  : call("reminder_list"));
    }
    std::string idTitled(bool isEvent, const std::string& title) const {
        return listedIdTitled(listed(isEvent), isEvent ? "events" : "reminders", title);
    }
    static const char* idKey(bool isEvent) { return isEvent ? "event_id" : "reminder_id"; }
};

// Two calls on one item at once, ordered by the store's own steps: the
// first has read the item's file and made its change, and just before it
// writes, the second call starts and goes as far as it can until it waits
// for the first (for the folder's write lock). A call that read the item
// before that moment would write its stale copy over the first call's
// change. Each success answered is in the file afterwards, the first call's
// change and the second's.
TEST_F(CalendarEditConflictTest, TwoCallsAtOnceOnOneItemBothLandOrTheSecondFails) {
    struct Case {
        const char* name;
        const char* tool;
        JSONObject first;   // without the id
        JSONObject second;  // without the id
        bool secondFinds;   // whether the second call still finds the item by its id
        std::vector<std::string> expected;  // lines of the item's file afterwards
    };
    const Case cases[] = {
        {"an event's title and its location", "calendar_update_event", {{"title", "Renamed"}},
         {{"location", "Room 7"}}, true, {"SUMMARY:Renamed\r\n", "LOCATION:Room 7\r\n"}},
        {"an event's notes and its times", "calendar_update_event", {{"notes", "Agenda"}},
         {{"start_date", "2024-01-15T12:00:00Z"}, {"end_date", "2024-01-15T13:00:00Z"}}, true,
         {"DESCRIPTION:Agenda\r\n", "DTSTART:20240115T120000Z\r\n", "DTEND:20240115T130000Z\r\n"}},
        {"a to-do's title and its completion", "reminder_update", {{"title", "Renamed"}}, {{"completed", true}}, true,
         {"SUMMARY:Renamed\r\n", "STATUS:COMPLETED\r\n", "PERCENT-COMPLETE:100\r\n"}},
        {"a to-do's completion and its title", "reminder_update", {{"completed", true}}, {{"title", "Renamed"}}, true,
         {"SUMMARY:Renamed\r\n", "STATUS:COMPLETED\r\n", "PERCENT-COMPLETE:100\r\n"}},
        {"a to-do's completion and its move", "reminder_update", {{"completed", true}}, {{"list_id", "work"}}, true,
         {"SUMMARY:Task\r\n", "STATUS:COMPLETED\r\n"}},
        // The move gives the to-do a new id: the completion that comes after
        // it no longer finds it, and says so.
        {"a to-do's move and its completion", "reminder_update", {{"list_id", "work"}}, {{"completed", true}}, false,
         {"SUMMARY:Task\r\n", "STATUS:NEEDS-ACTION\r\n"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        bool isEvent = std::string(c.tool) == "calendar_update_event";
        std::string work = freshHome(isEvent);
        std::string item =
            isEvent ? conflictEvent("item", "Meeting") : conflictTask("item", "Task", "STATUS:NEEDS-ACTION\r\n");
        addItem(isEvent ? "calendars" : "reminders", "home", "item.ics", openingLines + item + closingLine);
        std::string id = idTitled(isEvent, isEvent ? "Meeting" : "Task");
        ASSERT_FALSE(id.empty());
        auto withId = [&](JSONObject arguments) {
            arguments[idKey(isEvent)] = id;
            if (auto list = arguments.find("list_id"); list != arguments.end()) list->second = work;
            return arguments;
        };

        OneTimeHappening secondWaits, secondDone;
        std::thread second;
        ToolResult secondResult;
        bool started = false;
        store_->setEditHooks({[&](const std::filesystem::path&) {
                                  if (started) return;
                                  started = true;
                                  second = std::thread([&] {
                                      secondResult = call(c.tool, withId(c.second));
                                      secondDone.happen();
                                  });
                                  EXPECT_TRUE(secondWaits.waitFor()) << "the second call never waited for the first";
                              },
                              [&](const std::filesystem::path&) { secondWaits.happen(); },
                              {}});
        ToolResult firstResult = call(c.tool, withId(c.first));
        ASSERT_TRUE(started);
        EXPECT_TRUE(secondDone.waitFor());
        second.join();
        store_->setEditHooks({});

        EXPECT_FALSE(firstResult.isError) << firstResult.text;
        if (c.secondFinds) {
            EXPECT_FALSE(secondResult.isError) << secondResult.text;
        } else {
            EXPECT_EQ(secondResult, ToolResult::failure("Reminder not found with ID: " + id));
        }
        auto files = isEvent ? itemFiles("calendars", "home")
                             : std::filesystem::exists(remindersRoot_ / "home" / "item.ics")
                                   ? itemFiles("reminders", "home")
                                   : itemFiles("reminders", "work");
        ASSERT_EQ(files.size(), 1u);
        std::string text = readFile(files[0]);
        for (const auto& line : c.expected) EXPECT_TRUE(textHolds(text, line)) << line << "\n" << text;
        if (!isEvent) {
            EXPECT_EQ(itemFiles("reminders", "home").size() + itemFiles("reminders", "work").size(), 1u);
        }
    }
}

// Clients that send their calls in parallel, more of them than the machine
// has cores: each sets its own field of one event or one to-do, forty
// times. Calls on one file run one after the other over their whole read,
// change and write, and each writes only what it sets, so every field ends
// on the last value its client set.
TEST_F(CalendarEditConflictTest, ParallelClientsEachSettingTheirOwnFieldKeepTheirLastValues) {
    addCalendar("home", "Home");
    addReminderList("todo", "Todo");
    addItem("calendars", "home", "event.ics", openingLines + conflictEvent("event", "Meeting") + closingLine);
    addItem("reminders", "todo", "task.ics", openingLines + conflictTask("task", "Task") + closingLine);
    std::string event = idTitled(true, "Meeting");
    std::string task = idTitled(false, "Task");
    ASSERT_FALSE(event.empty());
    ASSERT_FALSE(task.empty());
    constexpr int rounds = 40;
    struct Client {
        const char* tool;
        const std::string* id;
        const char* field;
    };
    const Client clients[] = {{"calendar_update_event", &event, "title"},
                              {"calendar_update_event", &event, "location"},
                              {"calendar_update_event", &event, "notes"},
                              {"reminder_update", &task, "title"},
                              {"reminder_update", &task, "notes"},
                              {"reminder_update", &task, "priority"}};
    std::vector<std::thread> threads;
    for (const auto& client : clients) {
        threads.emplace_back([this, &client] {
            bool isEvent = std::string(client.tool) == "calendar_update_event";
            for (int round = 1; round <= rounds; ++round) {
                JSONObject arguments{{idKey(isEvent), *client.id}};
                if (std::string(client.field) == "priority") arguments["priority"] = round % 10;
                else arguments[client.field] = std::string(client.field) + " " + std::to_string(round);
                auto result = call(client.tool, arguments);
                EXPECT_FALSE(result.isError) << result.text;
            }
        });
    }
    for (auto& thread : threads) thread.join();

    auto stored = store_->eventWithIdentifier(event);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->title, "title 40");
    EXPECT_EQ(stored->location, "location 40");
    EXPECT_EQ(stored->notes, "notes 40");
    auto reminder = store_->reminderWithIdentifier(task);
    ASSERT_TRUE(reminder);
    EXPECT_EQ(reminder->title, "title 40");
    EXPECT_EQ(reminder->notes, "notes 40");
    EXPECT_EQ(reminder->priority, 40 % 10);
}

// Another program (a sync client, a calendar program) writes the item's file
// after Brimlet read it and before Brimlet replaces it, ordered by the
// store's seam just before the replace. Brimlet makes its change again on
// the new file: the call answers success, and the file holds Brimlet's
// change and the other program's.
TEST_F(CalendarEditConflictTest, AnotherProgramsWriteDuringAnEditIsKept) {
    struct Case {
        const char* name;
        bool isEvent;
        std::string items;  // of the file "shared.ics" in the list "home"
        const char* tool;
        JSONObject change;                // beside the id of the first item
        std::vector<std::string> kept;    // lines of the shared file afterwards
        std::vector<std::string> gone;    // lines it no longer has
        std::vector<std::string> inWork;  // lines of the one file of the list "work"
    };
    const Case cases[] = {
        {"an event's title", true, conflictEvent("one", "First") + conflictEvent("two", "Second"),
         "calendar_update_event", {{"title", "Renamed"}}, {"SUMMARY:Renamed\r\n"}, {"SUMMARY:First\r\n"}, {}},
        {"one occurrence of a weekly event", true,
         conflictEvent("one", "First", "RRULE:FREQ=WEEKLY;COUNT=3\r\n") + conflictEvent("two", "Second"),
         "calendar_update_event", {{"title", "Once"}},
         {"SUMMARY:First\r\n", "RECURRENCE-ID:20240115T100000Z\r\n", "SUMMARY:Once\r\n"}, {}, {}},
        {"an event deleted", true, conflictEvent("one", "First") + conflictEvent("two", "Second"),
         "calendar_delete_event", {}, {}, {"UID:one\r\n"}, {}},
        {"a to-do completed", false, conflictTask("one", "First") + conflictTask("two", "Second"), "reminder_update",
         {{"completed", true}}, {"STATUS:COMPLETED\r\n"}, {}, {}},
        {"a to-do moved out of a shared file", false, conflictTask("one", "First") + conflictTask("two", "Second"),
         "reminder_update", {{"list_id", "work"}}, {}, {"UID:one\r\n"}, {"UID:one\r\n", "SUMMARY:First\r\n"}},
        {"a to-do deleted", false, conflictTask("one", "First") + conflictTask("two", "Second"), "reminder_delete",
         {}, {}, {"UID:one\r\n"}, {}},
    };
    // How the other program writes: a new file renamed over the old one, or
    // the old file rewritten where it is.
    struct Writer {
        const char* name;
        std::function<void(const std::filesystem::path&, const std::string&)> write;
    };
    const Writer writers[] = {
        {"replaced",
         [](const std::filesystem::path& file, const std::string& text) {
             auto other = file.parent_path() / ".other-program";
             { std::ofstream(other, std::ios::binary) << text; }
             std::filesystem::rename(other, file);
         }},
        {"written in place",
         [](const std::filesystem::path& file, const std::string& text) {
             std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
         }},
    };
    for (const auto& writer : writers) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.name) + ", " + writer.name);
            std::string root = c.isEvent ? "calendars" : "reminders";
            std::string work = freshHome(c.isEvent);
            addItem(root, "home", "shared.ics", openingLines + c.items + closingLine);
            std::string id = idTitled(c.isEvent, "First");
            ASSERT_FALSE(id.empty());
            JSONObject arguments = c.change;
            arguments[idKey(c.isEvent)] = id;
            if (auto target = arguments.find("list_id"); target != arguments.end()) target->second = work;

            // The other program renames the second item, once.
            int replaces = 0;
            store_->setEditHooks({[&](const std::filesystem::path& path) {
                                      if (++replaces > 1) return;
                                      std::string text = readFile(path);
                                      auto at = text.find("SUMMARY:Second");
                                      ASSERT_NE(at, std::string::npos);
                                      text.insert(at + 14, " (renamed elsewhere)");
                                      writer.write(path, text);
                                  },
                                  {},
                                  {}});
            auto result = call(c.tool, arguments);
            store_->setEditHooks({});
            EXPECT_FALSE(result.isError) << result.text;
            EXPECT_EQ(replaces, 2) << "the change is made again on the other program's file";

            std::string text = readFile(directory_ / root / "home" / "shared.ics");
            EXPECT_TRUE(textHolds(text, "SUMMARY:Second (renamed elsewhere)\r\n")) << text;
            for (const auto& line : c.kept) EXPECT_TRUE(textHolds(text, line)) << line << "\n" << text;
            for (const auto& line : c.gone) EXPECT_FALSE(textHolds(text, line)) << line << "\n" << text;
            if (c.isEvent) continue;
            auto moved = itemFiles("reminders", "work");
            ASSERT_EQ(moved.size(), c.inWork.empty() ? 0u : 1u);
            for (const auto& line : c.inWork) EXPECT_TRUE(textHolds(readFile(moved[0]), line)) << line;
        }
    }
}

// Another program that writes the file each time Brimlet is about to
// replace it: after a few tries Brimlet answers a failure and has written
// nothing; the other program's last file stays as it wrote it, and a move
// leaves no copy in the other list.
TEST_F(CalendarEditConflictTest, AnEditThatKeepsMeetingAnotherProgramsWritesFailsWithNothingWritten) {
    addCalendar("home", "Home");
    addReminderList("todo", "Todo");
    std::string work = addReminderList("work", "Work");
    addItem("calendars", "home", "event.ics", openingLines + conflictEvent("event", "Meeting") + closingLine);
    addItem("reminders", "todo", "task.ics",
            openingLines + conflictTask("task", "Task") + conflictTask("other", "Other") + closingLine);
    std::string event = idTitled(true, "Meeting");
    std::string task = idTitled(false, "Task");
    struct Case {
        const char* tool;
        JSONObject arguments;
        std::filesystem::path file;
        const char* failure;
    };
    const Case cases[] = {
        {"calendar_update_event", {{"event_id", event}, {"title", "Renamed"}}, eventsRoot_ / "home" / "event.ics",
         "Failed to update event: "},
        {"calendar_delete_event", {{"event_id", event}}, eventsRoot_ / "home" / "event.ics",
         "Failed to delete event: "},
        {"reminder_update", {{"reminder_id", task}, {"list_id", work}}, remindersRoot_ / "todo" / "task.ics",
         "Failed to update reminder: "},
        {"reminder_delete", {{"reminder_id", task}}, remindersRoot_ / "todo" / "task.ics",
         "Failed to delete reminder: "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tool);
        int writes = 0;
        std::string last;
        store_->setEditHooks({[&](const std::filesystem::path& path) {
                                  last = readFile(path);
                                  last.insert(last.rfind("END:VCALENDAR"),
                                              "X-OTHER-PROGRAM:" + std::to_string(++writes) + "\r\n");
                                  std::ofstream(path, std::ios::binary | std::ios::trunc) << last;
                              },
                              {},
                              {}});
        auto result = call(c.tool, c.arguments);
        store_->setEditHooks({});
        EXPECT_TRUE(result.isError);
        EXPECT_EQ(result.text.rfind(c.failure, 0), 0u) << result.text;
        EXPECT_TRUE(textHolds(result.text, "another program wrote it")) << result.text;
        EXPECT_EQ(writes, CalendarStore::maximumEditAttempts);
        EXPECT_EQ(readFile(c.file), last);
        EXPECT_TRUE(itemFiles("reminders", "work").empty());
    }
}

// Two items under one id: a file copied within its calendar, or a sync
// conflict's second copy, or a file that holds one UID twice. Both are
// listed under the one id, as before; an edit or removal through that id is
// refused with an error that names the files, and nothing is written.
TEST_F(CalendarEditConflictTest, AnIdThatNamesTwoItemsIsRefusedForEditsWithNothingWritten) {
    struct Case {
        const char* name;
        bool isEvent;
        std::vector<std::pair<std::string, std::string>> files;  // name, items
        JSONObject change;                                        // beside the id
        const char* tool;
        const char* where;
    };
    const Case cases[] = {
        {"a copied event file, renamed", true,
         {{"a.ics", conflictEvent("same", "First")}, {"b.ics", conflictEvent("same", "Second")}},
         {{"title", "Renamed"}},
         "calendar_update_event", "the files a.ics and b.ics of its calendar hold the same UID"},
        {"a copied event file, deleted", true,
         {{"a.ics", conflictEvent("same", "First")}, {"b.ics", conflictEvent("same", "Second")}}, {},
         "calendar_delete_event",
         "the files a.ics and b.ics of its calendar hold the same UID"},
        {"one file holding an event's UID twice", true,
         {{"a.ics", conflictEvent("same", "First") + conflictEvent("same", "Second")}}, {{"location", "Here"}},
         "calendar_update_event", "the file a.ics holds its UID twice"},
        {"a copied to-do file, completed", false,
         {{"a.ics", conflictTask("same", "First")}, {"b.ics", conflictTask("same", "Second")}}, {{"completed", true}},
         "reminder_update", "the files a.ics and b.ics of its calendar hold the same UID"},
        {"a copied to-do file, moved", false,
         {{"a.ics", conflictTask("same", "First")}, {"b.ics", conflictTask("same", "Second")}}, {{"list_id", "work"}},
         "reminder_update", "the files a.ics and b.ics of its calendar hold the same UID"},
        {"a copied to-do file, deleted", false,
         {{"a.ics", conflictTask("same", "First")}, {"b.ics", conflictTask("same", "Second")}}, {}, "reminder_delete",
         "the files a.ics and b.ics of its calendar hold the same UID"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string root = c.isEvent ? "calendars" : "reminders";
        std::string work = freshHome(c.isEvent);
        for (const auto& [name, items] : c.files) addItem(root, "home", name, openingLines + items + closingLine);
        auto listing = listed(c.isEvent);
        const char* list = c.isEvent ? "events" : "reminders";
        ASSERT_EQ(listing.find(list)->arrayValue()->size(), 2u);
        std::string id = listedIdTitled(listing, list, "First");
        EXPECT_EQ(listedIdTitled(listing, list, "Second"), id);

        JSONObject arguments = c.change;
        arguments[idKey(c.isEvent)] = id;
        if (auto target = arguments.find("list_id"); target != arguments.end()) target->second = work;
        std::map<std::string, std::string> before;
        for (const auto& file : itemFiles(root, "home")) before[file.filename().string()] = readFile(file);
        auto result = call(c.tool, arguments);
        EXPECT_TRUE(result.isError);
        EXPECT_TRUE(textHolds(result.text, "its id names more than one")) << result.text;
        EXPECT_TRUE(textHolds(result.text, c.where)) << result.text;
        std::map<std::string, std::string> after;
        for (const auto& file : itemFiles(root, "home")) after[file.filename().string()] = readFile(file);
        EXPECT_EQ(after, before);
        if (!c.isEvent) {
            EXPECT_TRUE(itemFiles("reminders", "work").empty());
        }
    }
}

// Another program puts a FIFO at an item's name while Brimlet edits it: only
// regular files are read, and a FIFO is found without waiting for a writer,
// so the edit answers (the item is gone from the calendar), leaves no side
// file, holds the calendar's lock no longer, and later edits and listings
// answer. A read of the name finds nothing at once.
TEST_F(CalendarEditConflictTest, AFifoAtAnItemsNameHoldsNoCallAndNoLock) {
    freshHome(true);
    addItem("calendars", "home", "one.ics", openingLines + conflictEvent("one", "First") + closingLine);
    addItem("calendars", "home", "two.ics", openingLines + conflictEvent("two", "Second") + closingLine);
    std::string first = idTitled(true, "First");
    std::string second = idTitled(true, "Second");
    auto folder = eventsRoot_ / "home";
    auto fifo = folder / "one.ics";
    bool placed = false;
    store_->setEditHooks({[&](const std::filesystem::path& path) {
                              if (placed) return;
                              placed = true;
                              auto made = folder / ".other-program";
                              ASSERT_EQ(::mkfifo(made.c_str(), 0644), 0);
                              std::filesystem::rename(made, path);
                          },
                          {},
                          {}});
    ToolResult edit, later;
    JSONValue listing;
    std::optional<std::string> read = "not read";
    EXPECT_TRUE(endsBesideFifo(fifo, [&] { edit = call("calendar_update_event", {{{"event_id", first}, {"title", "A"}}}); }));
    store_->setEditHooks({});
    EXPECT_TRUE(placed);
    EXPECT_TRUE(edit.isError);
    EXPECT_TRUE(textHolds(edit.text, "Event not found")) << edit.text;
    EXPECT_TRUE(entriesHolding(folder, ".tmp-").empty());
    EXPECT_TRUE(endsBesideFifo(fifo, [&] { later = call("calendar_update_event", {{{"event_id", second}, {"title", "B"}}}); }));
    EXPECT_FALSE(later.isError) << later.text;
    EXPECT_TRUE(endsBesideFifo(fifo, [&] { listing = listed(true); }));
    EXPECT_EQ(listing.find("events")->arrayValue()->size(), 1u);
    EXPECT_EQ(listedIdTitled(listing, "events", "B"), second);
    EXPECT_TRUE(endsBesideFifo(fifo, [&] { read = CalendarFolder::read(fifo); }));
    EXPECT_FALSE(read.has_value());
}

// A move is whole or nothing: when the new list's folder is renamed away
// just before the reminder goes in (once Brimlet has read and changed it),
// the move answers a failure and the old list's file is as it was, byte for
// byte, whether the reminder is alone in it or beside another; the folder
// renamed away has no item file of it.
TEST_F(CalendarEditConflictTest, AMoveToAListWhoseFolderIsGoneLeavesTheOldListAsItWas) {
    const std::pair<const char*, std::string> cases[] = {
        {"alone in its file", conflictTask("one", "First")},
        {"beside another", conflictTask("one", "First") + conflictTask("two", "Second")},
    };
    auto gone = directory_ / "gone";
    for (const auto& [name, items] : cases) {
        SCOPED_TRACE(name);
        std::string work = freshHome(false);
        std::filesystem::remove_all(gone);
        std::string text = openingLines + items + closingLine;
        addItem("reminders", "home", "shared.ics", text);
        std::string id = idTitled(false, "First");
        ASSERT_FALSE(id.empty());
        bool renamed = false;
        store_->setEditHooks({[&](const std::filesystem::path&) {
                                  if (renamed) return;
                                  renamed = true;
                                  std::filesystem::rename(remindersRoot_ / "work", gone);
                              },
                              {},
                              {}});
        auto result =
            call("reminder_update", {{{"reminder_id", id}, {"list_id", work}, {"title", "Moved"}}});
        store_->setEditHooks({});
        EXPECT_TRUE(renamed);
        EXPECT_TRUE(result.isError) << result.text;
        EXPECT_TRUE(textHolds(result.text, "could not be")) << result.text;
        EXPECT_EQ(readFile(remindersRoot_ / "home" / "shared.ics"), text);
        EXPECT_EQ(idTitled(false, "First"), id);
        for (const auto& entry : entriesHolding(gone, ".ics")) EXPECT_TRUE(textHolds(entry, ".tmp-")) << entry;
    }
}

// The check before a replace reads the file, then looks at its path once
// more: another program's replace or deletion that lands while the check
// reads is seen. A replaced file gets the edit made again on it (both
// changes stay); a deleted one stays deleted, and the edit says the event is
// gone.
TEST_F(CalendarEditConflictTest, AReplaceOrDeletionLandingWhileTheCheckReadsIsSeen) {
    struct Case {
        const char* name;
        std::function<void(const std::filesystem::path&)> write;
        bool kept;  // the file is there afterwards, with both changes
    };
    const Case cases[] = {
        {"replaced",
         [](const std::filesystem::path& file) {
             std::ifstream stream(file, std::ios::binary);
             std::string text((std::istreambuf_iterator<char>(stream)), std::istreambuf_iterator<char>());
             text.insert(text.find("SUMMARY:Second") + 14, " (renamed elsewhere)");
             auto other = file.parent_path() / ".other-program";
             { std::ofstream(other, std::ios::binary) << text; }
             std::filesystem::rename(other, file);
         },
         true},
        {"deleted", [](const std::filesystem::path& file) { std::filesystem::remove(file); }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        freshHome(true);
        addItem("calendars", "home", "shared.ics",
                openingLines + conflictEvent("one", "First") + conflictEvent("two", "Second") + closingLine);
        std::string id = idTitled(true, "First");
        bool written = false;
        store_->setEditHooks({{},
                              {},
                              [&](const std::filesystem::path& path) {
                                  if (written) return;
                                  written = true;
                                  c.write(path);
                              }});
        auto result = call("calendar_update_event", {{{"event_id", id}, {"title", "Renamed"}}});
        store_->setEditHooks({});
        EXPECT_TRUE(written);
        auto file = eventsRoot_ / "home" / "shared.ics";
        EXPECT_EQ(result.isError, !c.kept) << result.text;
        EXPECT_EQ(std::filesystem::exists(file), c.kept);
        if (!c.kept) continue;
        std::string text = readFile(file);
        EXPECT_TRUE(textHolds(text, "SUMMARY:Second (renamed elsewhere)\r\n")) << text;
        EXPECT_TRUE(textHolds(text, "SUMMARY:Renamed\r\n")) << text;
    }
}

}  // namespace
}  // namespace brimlet::testing
