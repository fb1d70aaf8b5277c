/*
 * Holds a fixed list of tool identifiers and one-line descriptions for each feature, as constant
 * arrays indexed by the feature's enum value. It counts the tools of one feature or of a set of
 * features. Lookups return spans over static storage, so they stay valid for the program's whole
 * life and allocate nothing. The eight groups hold 6, 5, 18, 1, 5, 8, 10 and 3 tools, 56 in all.
 */
#include "Views/FeatureToolCatalog.h"

#include <array>

namespace brimlet::FeatureToolCatalog {
namespace {

// Each entry pairs a tool identifier with its short description. The order within a group is the
// order the span yields.
constexpr FeatureToolEntry reminders[] = {
    {"reminder_list_lists", "List reminder lists"},
    {"reminder_create", "Create a new reminder"},
    {"reminder_list", "List reminders with optional filtering"},
    {"reminder_update", "Update an existing reminder"},
    {"reminder_delete", "Delete a reminder"},
    {"eventkit_check_permissions", "Check EventKit permissions"},
};

constexpr FeatureToolEntry calendar[] = {
    {"calendar_list", "List all calendars"},
    {"calendar_create_event", "Create a new calendar event"},
    {"calendar_list_events", "List calendar events within a date range"},
    {"calendar_update_event", "Update an existing calendar event"},
    {"calendar_delete_event", "Delete a calendar event"},
};

// Eighteen entries, the largest group in the catalog.
constexpr FeatureToolEntry music[] = {
    {"music_play", "Play current track"},
    {"music_pause", "Pause playback"},
    {"music_next_track", "Skip to next track"},
    {"music_previous_track", "Go back to previous track"},
    {"music_play_song", "Play a specific song by name"},
    {"music_get_currently_playing", "Get currently playing track info"},
    {"music_get_volume", "Get current volume level"},
    {"music_set_volume", "Set volume level"},
    {"music_get_current_shuffle", "Get current shuffle mode"},
    {"music_toggle_shuffle", "Toggle shuffle mode"},
    {"music_get_current_repeat", "Get current repeat mode"},
    {"music_toggle_repeat", "Toggle repeat mode"},
    {"music_get_library_albums", "Get library albums"},
    {"music_get_library_tracks", "Get library tracks"},
    {"music_get_playlists", "Get playlists"},
    {"music_start_playlist", "Start playing a playlist"},
    {"music_play_album", "Play a specific album"},
    {"music_get_current_queue", "Get current playback queue"},
};

// A single tool, so toolCount for this feature is 1.
constexpr FeatureToolEntry weather[] = {
    {"weather_get", "Get weather information for a location"},
};

constexpr FeatureToolEntry notes[] = {
    {"notes_create", "Create a new note in Apple Notes"},
    {"notes_update", "Update the content of a specific note"},
    {"notes_search", "Search for notes by title, content, or list all notes"},
    {"notes_get_content", "Get the content of a specific note"},
    {"notes_check_permissions", "Check Notes permissions and setup guidance"},
};

constexpr FeatureToolEntry mail[] = {
    {"mail_send", "Send an email using Apple Mail"},
    {"mail_search", "Search for emails by various criteria"},
    {"mail_get_content", "Get full content of a specific email"},
    {"mail_get_accounts", "Get mail accounts and mailboxes info"},
    {"mail_mark", "Mark email as read or unread"},
    {"mail_check_permissions", "Check Mail app permissions"},
    {"mail_refresh_all", "Refresh all mail accounts"},
    {"mail_mark_all_read", "Mark all emails as read"},
};

constexpr FeatureToolEntry maps[] = {
    {"location_search", "Search for locations and points of interest"},
    {"geocode_address", "Convert address to coordinates"},
    {"reverse_geocode", "Convert coordinates to address"},
    {"calculate_route", "Calculate route between two locations"},
    {"calculate_distance", "Calculate straight-line distance between points"},
    {"get_current_location", "Get current device location"},
    {"find_nearby", "Find nearby places of interest"},
    {"location_details", "Get detailed location information"},
    {"location_autocomplete", "Get address autocomplete suggestions"},
    {"location_check_permissions", "Check location permissions"},
};

constexpr FeatureToolEntry messages[] = {
    {"messages_search_chats", "Search for chats/conversations in Messages"},
    {"messages_search_latest", "Search for recent messages by content"},
    {"messages_send", "Send a message via iMessage or SMS"},
};

// Looked up by the feature's position in case order.
constexpr std::array<std::span<const FeatureToolEntry>, 8> table = {
    reminders, calendar, music, weather, notes, mail, maps, messages,
};

}  // namespace

// The enum is cast straight to an index, so the table's order must match the enum's case order.
// The value passed must be one of the eight cases, because std::array's operator[] checks no
// bounds.
std::span<const FeatureToolEntry> tools(BrimletFeature feature) { return table[static_cast<size_t>(feature)]; }

// The span's size widened to long long; maps gives 10 and messages gives 3.
long long toolCount(BrimletFeature feature) { return static_cast<long long>(tools(feature).size()); }

// Sums the counts of each feature in the set. An empty set gives 0, and a std::set cannot hold a
// feature twice, so no group is counted twice. All eight features give 56.
long long toolCount(const std::set<BrimletFeature>& features) {
    long long total = 0;
    for (BrimletFeature feature : features) total += toolCount(feature);
    return total;
}

}  // namespace brimlet::FeatureToolCatalog
