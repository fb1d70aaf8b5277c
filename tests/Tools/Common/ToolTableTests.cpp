/*
 * Pins each tool group's table: the tool names in list order, the input schema shape, the required
 * lists, the property counts and selected property details. The first test compares each group's
 * allTools() list position by position with rows of SchemaCase, so adding, removing or reordering
 * a tool needs a matching row. Selected properties are then compared exactly, either one key or
 * the whole property object. The second test builds every group with null or nonexistent
 * dependencies and only asks bodyFor which names it knows, for each group's own tools and for
 * foreign names.
 */
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "Platform/JSON/JSONValue.h"
#include "Platform/MCP/Tool.h"
#include "Platform/Privacy/AuthorizationStore.h"
#include "Tools/Calendar/EventKitTools.h"
#include "Tools/Mail/MailTools.h"
#include "Tools/Maps/MapKitServices.h"
#include "Tools/Maps/MapKitTools.h"
#include "Tools/Messages/MessagesTools.h"
#include "Tools/Music/MusicKitTools.h"
#include "Tools/Notes/NotesTools.h"
#include "Tools/Weather/WeatherKitTools.h"
#include "support/TemporaryDirectory.h"

namespace brimlet::testing {
namespace {

// Expected shape of one tool's schema. nullopt means the schema must have no required key at all,
// and properties is the exact number of declared properties.
struct SchemaCase {
    const char* tool;
    std::optional<JSONArray> required;
    size_t properties;
};

// tools is the group's list as allTools() returns it, so the rows are checked against the live
// list.
struct GroupCase {
    const char* group;
    const std::vector<Tool>& tools;
    // Every tool of the group, in list order.
    std::vector<SchemaCase> schemas;
};

// Throwing instead of returning makes a misspelt tool name fail the test with that name in the
// message.
const Tool& toolNamed(const std::vector<Tool>& tools, const std::string& name) {
    for (const auto& tool : tools)
        if (tool.name == name) return tool;
    throw std::runtime_error("no tool " + name);
}

TEST(ToolTableTest, EveryGroupListsItsToolsInCatalogueOrderWithTheirSchemas) {
    // The rows read as a catalogue. For example, calendar_create_event requires three of its seven
    // properties, and reminder_list requires none of its four.
    const GroupCase groups[] = {
        {"EventKit",
         EventKitTools::allTools(),
         {{"calendar_list", std::nullopt, 1},
          {"calendar_create_event", JSONArray{"title", "start_date", "end_date"}, 7},
          {"calendar_list_events", JSONArray{"start_date", "end_date"}, 3},
          {"calendar_update_event", JSONArray{"event_id"}, 6},
          {"calendar_delete_event", JSONArray{"event_id"}, 1},
          {"reminder_list_lists", std::nullopt, 0},
          {"reminder_create", JSONArray{"title"}, 5},
          {"reminder_list", std::nullopt, 4},
          {"reminder_update", JSONArray{"reminder_id"}, 7},
          {"reminder_delete", JSONArray{"reminder_id"}, 1},
          {"eventkit_check_permissions", std::nullopt, 0}}},
        // Repeat directly after shuffle, the queue last.
        {"MusicKit",
         MusicKitTools::allTools(),
         {{"music_play", std::nullopt, 0},
          {"music_pause", std::nullopt, 0},
          {"music_next_track", std::nullopt, 0},
          {"music_previous_track", std::nullopt, 0},
          {"music_play_song", JSONArray{"song_name"}, 2},
          {"music_get_currently_playing", std::nullopt, 0},
          {"music_get_volume", std::nullopt, 0},
          {"music_set_volume", JSONArray{"volume"}, 1},
          {"music_get_current_shuffle", std::nullopt, 0},
          {"music_toggle_shuffle", std::nullopt, 0},
          {"music_get_current_repeat", std::nullopt, 0},
          {"music_toggle_repeat", std::nullopt, 0},
          {"music_get_library_albums", std::nullopt, 2},
          {"music_get_library_tracks", std::nullopt, 2},
          {"music_get_playlists", std::nullopt, 5},
          {"music_start_playlist", JSONArray{"playlist_name"}, 2},
          {"music_play_album", JSONArray{"album_name"}, 2},
          {"music_get_current_queue", std::nullopt, 3}}},
        {"WeatherKit", WeatherKitTools::allTools(), {{"weather_get", std::nullopt, 2}}},
        {"Notes",
         NotesTools::allTools(),
         {{"notes_create", JSONArray{"content"}, 2},
          {"notes_update", JSONArray{"note_id", "content"}, 2},
          {"notes_search", std::nullopt, 2},
          {"notes_get_content", JSONArray{"note_id"}, 2},
          {"notes_check_permissions", std::nullopt, 0}}},
        {"Mail",
         MailTools::allTools(),
         {{"mail_send", JSONArray{"to", "subject", "content"}, 5},
          {"mail_search", std::nullopt, 8},
          {"mail_get_content", JSONArray{"message_id", "account_name", "mailbox_name"}, 4},
          {"mail_get_accounts", std::nullopt, 1},
          {"mail_mark", JSONArray{"message_id", "account_name", "mailbox_name", "read_status"}, 4},
          {"mail_check_permissions", std::nullopt, 0},
          {"mail_refresh_all", std::nullopt, 0},
          {"mail_mark_all_read", std::nullopt, 2}}},
        {"MapKit",
         MapKitTools::allTools(),
         {{"location_search", JSONArray{"query"}, 5},
          {"geocode_address", JSONArray{"address"}, 2},
          {"reverse_geocode", JSONArray{"latitude", "longitude"}, 2},
          {"calculate_route", JSONArray{"origin", "destination"}, 3},
          {"calculate_distance", JSONArray{"lat1", "lng1", "lat2", "lng2"}, 5},
          {"get_current_location", std::nullopt, 1},
          {"find_nearby", JSONArray{"latitude", "longitude", "category"}, 5},
          {"location_details", JSONArray{"place_name"}, 1},
          {"location_autocomplete", JSONArray{"query"}, 3},
          {"location_check_permissions", std::nullopt, 0}}},
        {"Messages",
         MessagesTools::allTools(),
         {{"messages_search_chats", JSONArray{"search_term"}, 2},
          {"messages_search_latest", std::nullopt, 3},
          {"messages_send", JSONArray{"text"}, 5}}},
    };
    for (const auto& group : groups) {
        // Sizes are compared first so that indexing both lists by the same position stays in
        // range. On a mismatch the ASSERT ends the whole test.
        ASSERT_EQ(group.tools.size(), group.schemas.size()) << group.group;
        for (size_t index = 0; index < group.tools.size(); ++index) {
            const Tool& tool = group.tools[index];
            const SchemaCase& c = group.schemas[index];
            // A tool at another position fails here, so a reordered list is caught even when every
            // tool is still present.
            EXPECT_EQ(tool.name, c.tool) << group.group << " #" << index;
            EXPECT_EQ(*tool.inputSchema.find("type"), JSONValue("object")) << c.tool;
            // This dereferences the properties member, so every tool must declare one, as an empty
            // object when it takes no arguments. Only the count is compared, not the property
            // names.
            EXPECT_EQ(tool.inputSchema.find("properties")->objectValue()->size(), c.properties) << c.tool;
            const JSONValue* required = tool.inputSchema.find("required");
            // Required lists are compared as whole arrays, so their order matters. An empty array
            // where no key is expected fails as well.
            if (c.required) EXPECT_TRUE(required && *required == JSONValue(*c.required)) << c.tool;
            else EXPECT_EQ(required, nullptr) << c.tool;
        }
    }

    struct PropertyCase {
        const std::vector<Tool>& tools;
        const char* tool;
        const char* property;
        const char* key;  // none: the whole property
        JSONValue expected;
    };
    // Rows with a key compare only that key. The row without one compares the whole property, so
    // music_set_volume's volume must hold exactly a type and a description and nothing more.
    const PropertyCase properties[] = {
        {EventKitTools::allTools(), "calendar_list", "calendar_type", "enum", JSONArray{"event", "birthday"}},
        {EventKitTools::allTools(), "calendar_list_events", "calendar_ids", "items", JSONObject{{"type", "string"}}},
        {MusicKitTools::allTools(), "music_set_volume", "volume", nullptr,
         JSONObject{{"type", "number"}, {"description", "Volume level between 0.0 and 1.0"}}},
        {WeatherKitTools::allTools(), "weather_get", "time_offset", "type", "integer"},
        {NotesTools::allTools(), "notes_search", "limit", "type", "integer"},
        {MapKitTools::allTools(), "calculate_route", "transport_type", "enum",
         JSONArray{"automobile", "walking", "transit"}},
        {MapKitTools::allTools(), "calculate_distance", "unit", "enum", JSONArray{"meters", "kilometers", "miles"}},
        {MapKitTools::allTools(), "location_search", "limit", "type", "integer"},
        {MessagesTools::allTools(), "messages_send", "service_name", "enum", JSONArray{"iMessage", "SMS"}},
        {MessagesTools::allTools(), "messages_search_chats", "limit", "type", "integer"},
        // Every count kept in a range says its largest value where a caller reads it.
        {NotesTools::allTools(), "notes_search", "limit", "description",
         "Maximum number of notes to return (default: 50, max: 100)"},
        {MusicKitTools::allTools(), "music_get_library_albums", "limit", "description",
         "Maximum number of albums to return (optional, default: 50, max: 100)"},
        {MusicKitTools::allTools(), "music_get_library_tracks", "limit", "description",
         "Maximum number of tracks to return (optional, default: 50, max: 100)"},
        {MusicKitTools::allTools(), "music_get_playlists", "limit", "description",
         "Maximum number of playlists to return when getting all playlists (optional, default: 50, max: 100)"},
        {MusicKitTools::allTools(), "music_get_playlists", "track_limit", "description",
         "Maximum number of tracks to return per playlist when include_tracks is true (optional, default: 20, max: "
         "100)"},
        {MusicKitTools::allTools(), "music_get_current_queue", "limit", "description",
         "Maximum number of tracks to return (optional, default: 20, max: 100)"},
        {MapKitTools::allTools(), "location_search", "limit", "description",
         "Maximum number of results to return (default: 10, max: 50)"},
        {MapKitTools::allTools(), "find_nearby", "limit", "description", "Maximum number of results (default: 10, max: 30)"},
        {MessagesTools::allTools(), "messages_search_chats", "limit", "description",
         "Maximum number of results to return (default: 10, max: 50)"},
        {MessagesTools::allTools(), "messages_search_latest", "limit", "description",
         "Maximum number of results to return (default: 20, max: 100)"},
    };
    for (const auto& c : properties) {
        // A missing tool throws in toolNamed. A missing property or key ends the test at the
        // ASSERT that follows.
        const JSONValue* property = toolNamed(c.tools, c.tool).inputSchema.find("properties")->find(c.property);
        ASSERT_NE(property, nullptr) << c.tool << " " << c.property;
        const JSONValue* value = c.key ? property->find(c.key) : property;
        ASSERT_NE(value, nullptr) << c.tool << " " << c.property;
        EXPECT_EQ(*value, c.expected) << c.tool << " " << c.property;
    }
    // The whole description is compared byte for byte, escaped bytes included, so any change to
    // its wording shows up here.
    EXPECT_EQ(toolNamed(MusicKitTools::allTools(), "music_toggle_repeat").description,
              "Toggle between repeat modes: none \xE2\x86\x92 all \xE2\x86\x92 one \xE2\x86\x92 none. Follows Apple "
              "Music's standard repeat cycle");
}

TEST(ToolTableTest, EveryToolHasABodyInItsGroupAndOtherNamesHaveNone) {
    TemporaryDirectory directory;
    // The store's file lives inside a temporary directory, and MusicKitTools is built on this
    // store, which outlives it until the end of the test.
    AuthorizationStore authorization(directory.file("permissions.json"));
    struct Case {
        const char* group;
        const std::vector<Tool>& tools;
        std::function<ToolBody(std::string_view)> bodyFor;
        std::vector<std::string> foreignNames;
    };
    // Every group gets null services or paths that do not exist; the test only calls bodyFor and
    // never runs a body it returns.
    const EventKitTools eventKit(nullptr);
    const MusicKitTools musicKit(nullptr, nullptr, authorization);
    const WeatherKitTools weatherKit(nullptr, nullptr, nullptr);
    const NotesTools notes("/nowhere");
    const MailTools mail;
    const MapKitTools mapKit(MapKitServices{});
    const MessagesTools messages("/nowhere/chat.db");
    // Each foreign name is either another group's tool or one of the group's own names with a
    // capitalised first letter, so lookup must stay within the group and be case-sensitive.
    const Case cases[] = {
        {"EventKit", EventKitTools::allTools(), [&](auto name) { return eventKit.bodyFor(name); },
         {"Calendar_list", "server_info"}},
        {"MusicKit", MusicKitTools::allTools(), [&](auto name) { return musicKit.bodyFor(name); },
         {"Music_play", "calendar_list"}},
        {"WeatherKit", WeatherKitTools::allTools(), [&](auto name) { return weatherKit.bodyFor(name); },
         {"location_search"}},
        {"Notes", NotesTools::allTools(), [&](auto name) { return notes.bodyFor(name); }, {"messages_send"}},
        {"Mail", MailTools::allTools(), [&](auto name) { return mail.bodyFor(name); }, {"Mail_send", "notes_create"}},
        {"MapKit", MapKitTools::allTools(), [&](auto name) { return mapKit.bodyFor(name); },
         {"weather_get", "Location_search"}},
        {"Messages", MessagesTools::allTools(), [&](auto name) { return messages.bodyFor(name); }, {"notes_search"}},
    };
    for (const auto& c : cases) {
        // A ToolBody tests false when bodyFor does not know the name; every listed tool must get
        // one that tests true.
        for (const auto& tool : c.tools) EXPECT_TRUE(c.bodyFor(tool.name)) << c.group << " " << tool.name;
        for (const auto& name : c.foreignNames) EXPECT_FALSE(c.bodyFor(name)) << c.group << " " << name;
    }
}

}  // namespace
}  // namespace brimlet::testing
