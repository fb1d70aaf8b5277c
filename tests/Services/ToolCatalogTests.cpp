#include <gtest/gtest.h>

#include "Services/ToolCatalog.h"
#include "Services/ToolDispatchTable.h"

namespace brimlet {
namespace {

TEST(ToolCatalogTests, ListsServerInfoFirstAndOnlyEnabledGroups) {
    auto empty = ToolCatalog::listing({});
    ASSERT_EQ(empty.tools.size(), 1u);
    EXPECT_EQ(empty.tools[0].name, "server_info");
    EXPECT_EQ(empty.tools[0].description, "Get information about the MCP server");
    EXPECT_EQ(empty.tools[0].inputSchema, JSONValue(JSONObject{{"type", "object"}, {"properties", JSONObject{}}}));
    EXPECT_TRUE(empty.counts.empty());

    for (auto features : {std::set<BrimletFeature>{BrimletFeature::calendar}, std::set<BrimletFeature>{BrimletFeature::reminders},
                          std::set<BrimletFeature>{BrimletFeature::calendar, BrimletFeature::reminders}}) {
        auto listing = ToolCatalog::listing(features);
        EXPECT_EQ(listing.counts.size(), 1u) << "the calendar and reminder tools are listed once";
        EXPECT_TRUE(listing.counts.count("EventKit"));
    }
}

TEST(ToolCatalogTests, ListsOnlyWhatTheEnabledGroupsHold) {
    std::set<BrimletFeature> calendarOnly{BrimletFeature::calendar};
    EXPECT_TRUE(ToolCatalog::lists(calendarOnly, "server_info"));
    EXPECT_TRUE(ToolCatalog::lists({}, "server_info"));
    EXPECT_FALSE(ToolCatalog::lists(calendarOnly, "notes_search"));
    EXPECT_FALSE(ToolCatalog::lists(calendarOnly, "no_such_tool"));
    for (const auto& tool : ToolCatalog::listing(calendarOnly).tools) EXPECT_TRUE(ToolCatalog::lists(calendarOnly, tool.name));
}

TEST(ToolDispatchTableTests, HoldsTheFiftySixToolsWithTheirTexts) {
    auto rows = ToolDispatchTable::rows();
    ASSERT_EQ(rows.size(), 56u);
    EXPECT_EQ(rows.front().name, "calendar_list");
    EXPECT_EQ(rows.back().name, "messages_send");
    for (const auto& row : rows) {
        EXPECT_EQ(ToolDispatchTable::find(row.name), &row);
        EXPECT_TRUE(row.errorPrefix.ends_with(": ")) << row.name;
        EXPECT_TRUE(row.errorLogText.starts_with("❌ ")) << row.name;
    }
    EXPECT_EQ(ToolDispatchTable::find("messages_search_latest")->errorPrefix, "Error searching messages: ");
    EXPECT_EQ(ToolDispatchTable::find("music_get_current_shuffle")->errorPrefix, "Error getting shuffle mode: ");
    EXPECT_EQ(ToolDispatchTable::find("weather_get")->emoji, "\U0001F324\uFE0F");
    EXPECT_EQ(ToolDispatchTable::find("find_nearby")->emoji, "\U0001F5FA\uFE0F");
    EXPECT_EQ(ToolDispatchTable::find("eventkit_check_permissions")->emoji, "🔒");
    EXPECT_EQ(ToolDispatchTable::find("Calendar_list"), nullptr);
    EXPECT_EQ(ToolDispatchTable::find(" calendar_list"), nullptr);
    EXPECT_EQ(ToolDispatchTable::find("server_info"), nullptr);
}

}  // namespace
}  // namespace brimlet
