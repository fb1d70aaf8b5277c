#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include "Platform/Calendar/CalendarStore.h"
#include "Platform/JSON/JSONValue.h"
#include "Platform/Privacy/AuthorizationStore.h"
#include "Tools/Calendar/EventKitTools.h"

namespace brimlet::testing {

// A temporary vdir tree (events and reminder lists), a permission record with
// full access to both, TZ set to Europe/Berlin, and the tool group over them.
class CalendarFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Makes a collection folder; answers its identifier as the store sees it.
    std::string addCalendar(const std::string& folder, const std::string& title, const std::string& color = "",
                            bool writable = true);
    std::string addReminderList(const std::string& folder, const std::string& title, bool writable = true);
    void addItem(const std::string& root, const std::string& folder, const std::string& file,
                 const std::string& text);
    void addFixture(const std::string& root, const std::string& folder, const std::string& fixture);
    std::string readFile(const std::filesystem::path& path) const;

    // An instant in UTC: the start of the hour `h` of the day.
    static std::chrono::sys_seconds utc(int y, unsigned m, unsigned d, int h = 0) {
        using namespace std::chrono;
        return sys_days(year(y) / m / d) + hours(h);
    }
    // The arguments of an event with a title, start and end.
    static JSONObject event(const std::string& title, const std::string& start, const std::string& end) {
        return {{"title", title}, {"start_date", start}, {"end_date", end}};
    }
    // The arguments of a listing between two dates.
    static JSONObject range(const std::string& start, const std::string& end) {
        return {{"start_date", start}, {"end_date", end}};
    }
    // The ".ics" files of a collection.
    std::vector<std::filesystem::path> itemFiles(const std::string& root, const std::string& folder) const;

    ToolResult call(const std::string& tool, const ToolArguments& arguments = std::nullopt) const;
    // The JSON after an answer's headline line.
    static JSONValue answerJSON(const ToolResult& result);
    static std::string headline(const ToolResult& result);

    std::filesystem::path directory_;
    std::filesystem::path eventsRoot_;
    std::filesystem::path remindersRoot_;
    std::unique_ptr<AuthorizationStore> authorization_;
    std::shared_ptr<CalendarStore> store_;
    std::unique_ptr<EventKitTools> tools_;

private:
    std::string previousTZ_;
    bool hadTZ_ = false;
};

}  // namespace brimlet::testing
