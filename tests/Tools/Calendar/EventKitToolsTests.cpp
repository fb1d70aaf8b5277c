/*
 * Checks the permission gate in front of the calendar and reminder tools, using the
 * CalendarFixture's authorization store, its replaceable consent prompter and its call helper. One
 * test reads statuses back through eventkit_check_permissions and asserts that the prompter is
 * never reached. Another runs every tool under each status other than full access and expects that
 * tool's fixed refusal. A third shows that an undetermined status prompts only for the service the
 * tool needs and that the answer is kept, and the last shows that a copied EventKitTools writes
 * into the store the original reads.
 */
#include <gtest/gtest.h>

#include "Tools/Calendar/CalendarFixture.h"

namespace brimlet::testing {
namespace {

using EventKitToolsTest = CalendarFixture;

// Each case sets both services at once. The authorized status is reported with the word unknown,
// and each access flag is true only for fullAccess, so writeOnly and authorized still count as no
// access.
TEST_F(EventKitToolsTest, CheckPermissionsReportsBothStatusesWithoutAsking) {
    struct Case {
        AuthorizationStatus calendars, reminders;
        const char* calendarWord;
        const char* reminderWord;
    };
    const Case cases[] = {
        {AuthorizationStatus::fullAccess, AuthorizationStatus::notDetermined, "fullAccess", "notDetermined"},
        {AuthorizationStatus::writeOnly, AuthorizationStatus::denied, "writeOnly", "denied"},
        {AuthorizationStatus::restricted, AuthorizationStatus::fullAccess, "restricted", "fullAccess"},
        {AuthorizationStatus::authorized, AuthorizationStatus::fullAccess, "unknown", "fullAccess"},
    };
    // Counts prompts: a permission check that asked for consent would raise this above zero and
    // fail the expectation after the loop.
    int prompts = 0;
    authorization_->setConsentPrompter([&](AuthorizationService, AuthorizationStore::Asker) {
        ++prompts;
        return std::optional<AuthorizationStatus>(AuthorizationStatus::fullAccess);
    });
    for (const auto& c : cases) {
        authorization_->setStatus(AuthorizationService::calendars, c.calendars);
        authorization_->setStatus(AuthorizationService::reminders, c.reminders);
        auto result = call("eventkit_check_permissions");
        EXPECT_FALSE(result.isError);
        EXPECT_EQ(headline(result), "EventKit permissions status:");
        EXPECT_EQ(answerJSON(result),
                  JSONValue(JSONObject{{"calendar_permission", c.calendarWord},
                                       {"reminder_permission", c.reminderWord},
                                       {"calendar_access", c.calendars == AuthorizationStatus::fullAccess},
                                       {"reminder_access", c.reminders == AuthorizationStatus::fullAccess}}));
    }
    EXPECT_EQ(prompts, 0);
    authorization_->setStatus(AuthorizationService::calendars, AuthorizationStatus::fullAccess);
    authorization_->setStatus(AuthorizationService::reminders, AuthorizationStatus::notDetermined);
    // Pins the rendered text rather than the parsed JSON: calendar_access comes before
    // calendar_permission, with " : " between key and value and a two-space indent.
    EXPECT_NE(call("eventkit_check_permissions").text.find("\"calendar_access\" : true,\n  \"calendar_permission\""),
              std::string::npos);
}

TEST_F(EventKitToolsTest, EveryBodyRefusesWithoutFullAccess) {
    const std::string events = "Permission denied for calendar events. Please grant permission in System Preferences.";
    const std::string reminders = "Permission denied for reminders. Please grant permission in System Preferences.";
    // Carries every parameter any of the tools requires, so each refusal below can only come from
    // the permission check and not from a missing argument.
    ToolArguments full = JSONObject{{"title", "T"},         {"start_date", "2024-01-15T10:00:00Z"},
                                    {"end_date", "2024-01-15T11:00:00Z"}, {"event_id", "X"},
                                    {"reminder_id", "X"}};
    struct Case {
        const char* tool;
        std::string text;
    };
    const Case cases[] = {
        {"calendar_list", "Permission denied for event calendars. Please grant permission in System Preferences."},
        {"calendar_create_event", events}, {"calendar_list_events", events}, {"calendar_update_event", events},
        {"calendar_delete_event", events}, {"reminder_list_lists", reminders}, {"reminder_create", reminders},
        {"reminder_list", reminders}, {"reminder_update", reminders}, {"reminder_delete", reminders},
    };
    // notDetermined is included here; with no prompter set by this test, it ends in the same
    // refusal as denied.
    for (auto status : {AuthorizationStatus::denied, AuthorizationStatus::writeOnly, AuthorizationStatus::restricted,
                        AuthorizationStatus::notDetermined}) {
        authorization_->setStatus(AuthorizationService::calendars, status);
        authorization_->setStatus(AuthorizationService::reminders, status);
        for (const auto& c : cases) EXPECT_EQ(call(c.tool, full), ToolResult::failure(c.text)) << c.tool;
    }
    // The calendar_list refusal names the requested calendar_type, Birthdays here, where the
    // default wording says event calendars.
    EXPECT_EQ(call("calendar_list", JSONObject{{"calendar_type", "Birthdays"}}).text,
              "Permission denied for Birthdays calendars. Please grant permission in System Preferences.");
}

TEST_F(EventKitToolsTest, AnUndeterminedEntityAsksTheUserForThatEntityOnly) {
    authorization_->setStatus(AuthorizationService::reminders, AuthorizationStatus::notDetermined);
    authorization_->setStatus(AuthorizationService::calendars, AuthorizationStatus::denied);
    std::vector<AuthorizationService> asked;
    authorization_->setConsentPrompter([&](AuthorizationService service, AuthorizationStore::Asker) {
        asked.push_back(service);
        return std::optional<AuthorizationStatus>(AuthorizationStatus::fullAccess);
    });
    // The second call must not prompt again, because the first stored fullAccess for reminders.
    // Calendars, though denied, is never asked about, since reminder_list_lists needs only
    // reminders.
    EXPECT_FALSE(call("reminder_list_lists").isError);
    EXPECT_FALSE(call("reminder_list_lists").isError);
    EXPECT_EQ(asked, std::vector<AuthorizationService>{AuthorizationService::reminders});
    EXPECT_EQ(authorization_->status(AuthorizationService::reminders), AuthorizationStatus::fullAccess);

    // Resetting to notDetermined with a prompter that answers denied shows that the prompter's
    // answer decides whether the call succeeds.
    authorization_->setStatus(AuthorizationService::reminders, AuthorizationStatus::notDetermined);
    authorization_->setConsentPrompter([](AuthorizationService, AuthorizationStore::Asker) {
        return std::optional<AuthorizationStatus>(AuthorizationStatus::denied);
    });
    EXPECT_TRUE(call("reminder_list_lists").isError);
}

TEST_F(EventKitToolsTest, CopiesShareTheStore) {
    std::string work = addCalendar("work", "Work");
    // The copy is made after the calendar is added. The event it creates must appear when listed
    // through the original tools_, so the copies reach one store rather than each holding its own.
    EventKitTools copy = *tools_;
    auto created = copy.bodyFor("calendar_create_event")(JSONObject{
        {"title", "Shared"}, {"start_date", "2024-01-15T10:00:00Z"}, {"end_date", "2024-01-15T11:00:00Z"},
        {"calendar_id", work}});
    ASSERT_FALSE(created.isError) << created.text;
    auto listed = call("calendar_list_events", JSONObject{{"start_date", "2024-01-15T00:00:00Z"},
                                                          {"end_date", "2024-01-16T00:00:00Z"}});
    EXPECT_EQ(headline(listed), "Found 1 events:");
}

}  // namespace
}  // namespace brimlet::testing
