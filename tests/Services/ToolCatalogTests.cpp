/*
 * Tests ToolCatalog, the fixed registry of tools and what a set of enabled features offers from
 * it. listing(features) gives the tools to announce, always server_info first, plus counts keyed
 * by group name. lists answers whether one name is offered for a feature set, and the tests hold
 * it to the same answer as listing. tools() and find reach only the registered tools, which
 * exclude server_info; find matches names exactly. shownUnder gives each feature's panel its own
 * tools.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "Services/ToolCatalog.h"
#include "Services/ToolGroupValues.h"

namespace brimlet {
namespace {

TEST(ToolCatalogTests, ListsServerInfoFirstAndOnlyEnabledGroups) {
    // With no feature enabled only server_info is offered, with an object schema of no properties
    // and no group counts.
    auto empty = ToolCatalog::listing({});
    ASSERT_EQ(empty.tools.size(), 1u);
    EXPECT_EQ(empty.tools[0].name, "server_info");
    EXPECT_EQ(empty.tools[0].description, "Get information about the MCP server");
    EXPECT_EQ(empty.tools[0].inputSchema, JSONValue(JSONObject{{"type", "object"}, {"properties", JSONObject{}}}));
    EXPECT_TRUE(empty.counts.empty());

    // Calendar and reminder tools share the EventKit group, so counts has one entry whether one or
    // both features are on.
    for (auto features : {std::set<BrimletFeature>{BrimletFeature::calendar}, std::set<BrimletFeature>{BrimletFeature::reminders},
                          std::set<BrimletFeature>{BrimletFeature::calendar, BrimletFeature::reminders}}) {
        auto listing = ToolCatalog::listing(features);
        EXPECT_EQ(listing.counts.size(), 1u) << "the calendar and reminder tools are listed once";
        EXPECT_TRUE(listing.counts.count("EventKit"));
    }
}

TEST(ToolCatalogTests, ListsOnlyWhatTheEnabledGroupsHold) {
    std::set<BrimletFeature> calendarOnly{BrimletFeature::calendar};
    // server_info is offered even with nothing enabled.
    EXPECT_TRUE(ToolCatalog::lists(calendarOnly, "server_info"));
    EXPECT_TRUE(ToolCatalog::lists({}, "server_info"));
    EXPECT_FALSE(ToolCatalog::lists(calendarOnly, "notes_search"));
    EXPECT_FALSE(ToolCatalog::lists(calendarOnly, "no_such_tool"));
    // Every tool that listing announces is also accepted by lists, so the two never disagree.
    for (const auto& tool : ToolCatalog::listing(calendarOnly).tools) EXPECT_TRUE(ToolCatalog::lists(calendarOnly, tool.name));
}

TEST(ToolCatalogTests, FindsTheFiftySixToolsWithTheirTexts) {
    auto tools = ToolCatalog::tools();
    // Registry order runs from calendar_list to messages_send.
    ASSERT_EQ(tools.size(), 56u);
    EXPECT_EQ(tools.front().name, "calendar_list");
    EXPECT_EQ(tools.back().name, "messages_send");
    for (const auto& tool : tools) {
        // find hands back the address of the very element in tools(), so the registry's storage is
        // shared, not copied.
        EXPECT_EQ(ToolCatalog::find(tool.name), &tool);
        EXPECT_TRUE(tool.errorPrefix.ends_with(": ")) << tool.name;
        EXPECT_TRUE(tool.errorLogText.starts_with("❌ ")) << tool.name;
    }
    EXPECT_EQ(ToolCatalog::find("messages_search_latest")->errorPrefix, "Error searching messages: ");
    EXPECT_EQ(ToolCatalog::find("music_get_current_shuffle")->errorPrefix, "Error getting shuffle mode: ");
    // These emoji carry the U+FE0F variation selector after the base character, and the test
    // compares them byte for byte.
    EXPECT_EQ(ToolCatalog::find("weather_get")->emoji, "\U0001F324\uFE0F");
    EXPECT_EQ(ToolCatalog::find("find_nearby")->emoji, "\U0001F5FA\uFE0F");
    EXPECT_EQ(ToolCatalog::find("eventkit_check_permissions")->emoji, "🔒");
    EXPECT_EQ(ToolCatalog::find("reminder_list")->emoji, "📝");
    EXPECT_EQ(ToolCatalog::find("calendar_list")->emoji, "📅");
    EXPECT_EQ(ToolCatalog::find("Calendar_list"), nullptr);
    EXPECT_EQ(ToolCatalog::find(" calendar_list"), nullptr);
    // server_info is announced by listing but is not in the registry, so find answers null.
    EXPECT_EQ(ToolCatalog::find("server_info"), nullptr);
}

TEST(ToolCatalogTests, EveryRegisteredToolIsCompleteUniqueAndListedWithItsGroup) {
    const ToolGroupValues groups;
    std::set<std::string_view> names;
    for (const auto& tool : ToolCatalog::tools()) {
        EXPECT_TRUE(names.insert(tool.name).second) << "registered twice: " << tool.name;
        EXPECT_TRUE(tool.bind(groups)) << tool.name;
        EXPECT_FALSE(tool.emoji.empty()) << tool.name;
        EXPECT_FALSE(tool.errorPrefix.empty()) << tool.name;
        EXPECT_FALSE(tool.errorLogText.empty()) << tool.name;
        EXPECT_FALSE(tool.displayText.empty()) << tool.name;
        // The feature whose panel shows the tool also enables it, alone.
        EXPECT_TRUE(ToolCatalog::lists({tool.feature}, std::string(tool.name))) << tool.name;
    }

    // With every feature enabled the list holds exactly the registered tools, in order, after "server_info".
    std::set<BrimletFeature> all(allBrimletFeatures().begin(), allBrimletFeatures().end());
    std::vector<std::string> listed;
    for (const auto& tool : ToolCatalog::listing(all).tools) listed.push_back(tool.name);
    std::vector<std::string> registered{"server_info"};
    for (const auto& tool : ToolCatalog::tools()) registered.emplace_back(tool.name);
    // With all features on, the announced order is server_info and then exactly the registry's
    // order, with no tool skipped or repeated.
    EXPECT_EQ(listed, registered);

    // The panels show every tool once, under its own feature.
    size_t shown = 0;
    for (BrimletFeature feature : allBrimletFeatures()) {
        for (const auto& tool : ToolCatalog::shownUnder(feature)) EXPECT_EQ(tool.feature, feature) << tool.name;
        shown += ToolCatalog::shownUnder(feature).size();
    }
    // The panel sizes add up to the number of unique names, so each tool is shown under exactly
    // one feature.
    EXPECT_EQ(shown, names.size());
    // The permissions check belongs to the reminders feature, although calendar tools share its
    // group.
    EXPECT_EQ(ToolCatalog::find("eventkit_check_permissions")->feature, BrimletFeature::reminders);
    EXPECT_EQ(ToolCatalog::find("calendar_delete_event")->feature, BrimletFeature::calendar);
}

}  // namespace
}  // namespace brimlet
