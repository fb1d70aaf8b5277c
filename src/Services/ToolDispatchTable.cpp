/*
 * Holds the 56 tools of the groups in one constant table and lets callers read the whole table or
 * find a row by name. Each row gives a tool's name, the emoji of its log line, the ToolGroupKind
 * of its body, and the error prefix and log text for a thrown error. Rows run group by group in
 * the enum's order: eventKit 11, musicKit 18, weatherKit 1, notes 5, mail 8, mapKit 10, messages
 * 3. Both functions read the same static array, so the spans and pointers they return stay valid
 * for the life of the program.
 */
#include "Services/ToolDispatchTable.h"

#include <array>

namespace brimlet {
namespace {

// The size is written out. More than 56 initializers fail to compile; fewer leave the trailing
// rows value-initialized while rows() still reports 56. So adding or removing a tool means
// changing this count along with the rows. Each errorPrefix ends in ": " so an error's description
// can follow it directly, e.g. "Error playing music: " then the description. Each errorLogText
// starts with "❌" and names the tool. A group's rows share one emoji, except that
// eventkit_check_permissions has its own and the reminder rows use the same one as the notes rows.
constexpr std::array<ToolDispatchRow, 56> dispatchRows = {{
    {"calendar_list", "📅", ToolGroupKind::eventKit, "Error listing calendars: ", "❌ Calendar list error: "},
    {"calendar_create_event", "📅", ToolGroupKind::eventKit, "Error creating event: ", "❌ Create event error: "},
    {"calendar_list_events", "📅", ToolGroupKind::eventKit, "Error listing events: ", "❌ List events error: "},
    {"calendar_update_event", "📅", ToolGroupKind::eventKit, "Error updating event: ", "❌ Update event error: "},
    {"calendar_delete_event", "📅", ToolGroupKind::eventKit, "Error deleting event: ", "❌ Delete event error: "},
    {"reminder_list_lists", "📝", ToolGroupKind::eventKit, "Error listing reminder lists: ", "❌ List reminder lists error: "},
    {"reminder_create", "📝", ToolGroupKind::eventKit, "Error creating reminder: ", "❌ Create reminder error: "},
    {"reminder_list", "📝", ToolGroupKind::eventKit, "Error listing reminders: ", "❌ List reminders error: "},
    {"reminder_update", "📝", ToolGroupKind::eventKit, "Error updating reminder: ", "❌ Update reminder error: "},
    {"reminder_delete", "📝", ToolGroupKind::eventKit, "Error deleting reminder: ", "❌ Delete reminder error: "},
    {"eventkit_check_permissions", "🔒", ToolGroupKind::eventKit, "Error checking permissions: ", "❌ Check permissions error: "},
    {"music_play", "🎵", ToolGroupKind::musicKit, "Error playing music: ", "❌ Music play error: "},
    {"music_pause", "🎵", ToolGroupKind::musicKit, "Error pausing music: ", "❌ Music pause error: "},
    {"music_next_track", "🎵", ToolGroupKind::musicKit, "Error skipping to next track: ", "❌ Music next track error: "},
    {"music_previous_track", "🎵", ToolGroupKind::musicKit, "Error going to previous track: ", "❌ Music previous track error: "},
    {"music_play_song", "🎵", ToolGroupKind::musicKit, "Error playing song: ", "❌ Music play song error: "},
    {"music_get_currently_playing", "🎵", ToolGroupKind::musicKit, "Error getting currently playing track: ", "❌ Music get currently playing error: "},
    {"music_get_volume", "🎵", ToolGroupKind::musicKit, "Error getting volume: ", "❌ Music get volume error: "},
    {"music_set_volume", "🎵", ToolGroupKind::musicKit, "Error setting volume: ", "❌ Music set volume error: "},
    {"music_get_current_shuffle", "🎵", ToolGroupKind::musicKit, "Error getting shuffle mode: ", "❌ Music get current shuffle error: "},
    {"music_toggle_shuffle", "🎵", ToolGroupKind::musicKit, "Error toggling shuffle: ", "❌ Music toggle shuffle error: "},
    {"music_get_library_albums", "🎵", ToolGroupKind::musicKit, "Error getting library albums: ", "❌ Music get library albums error: "},
    {"music_get_library_tracks", "🎵", ToolGroupKind::musicKit, "Error getting library tracks: ", "❌ Music get library tracks error: "},
    {"music_get_playlists", "🎵", ToolGroupKind::musicKit, "Error getting playlists: ", "❌ Music get playlists error: "},
    {"music_start_playlist", "🎵", ToolGroupKind::musicKit, "Error starting playlist: ", "❌ Music start playlist error: "},
    {"music_get_current_queue", "🎵", ToolGroupKind::musicKit, "Error getting current queue: ", "❌ Music get current queue error: "},
    {"music_play_album", "🎵", ToolGroupKind::musicKit, "Error playing album: ", "❌ Music play album error: "},
    {"music_get_current_repeat", "🎵", ToolGroupKind::musicKit, "Error getting repeat mode: ", "❌ Music get current repeat error: "},
    {"music_toggle_repeat", "🎵", ToolGroupKind::musicKit, "Error toggling repeat: ", "❌ Music toggle repeat error: "},
    {"weather_get", "🌤️", ToolGroupKind::weatherKit, "Error getting weather: ", "❌ Weather get error: "},
    {"notes_create", "📝", ToolGroupKind::notes, "Error creating note: ", "❌ Notes create error: "},
    {"notes_update", "📝", ToolGroupKind::notes, "Error updating note: ", "❌ Notes update error: "},
    {"notes_search", "📝", ToolGroupKind::notes, "Error searching notes: ", "❌ Notes search error: "},
    {"notes_get_content", "📝", ToolGroupKind::notes, "Error getting note content: ", "❌ Notes get content error: "},
    {"notes_check_permissions", "📝", ToolGroupKind::notes, "Error checking notes permissions: ", "❌ Notes check permissions error: "},
    {"mail_send", "📧", ToolGroupKind::mail, "Error sending email: ", "❌ Mail send error: "},
    {"mail_search", "📧", ToolGroupKind::mail, "Error searching emails: ", "❌ Mail search error: "},
    {"mail_get_content", "📧", ToolGroupKind::mail, "Error getting email content: ", "❌ Mail get content error: "},
    {"mail_get_accounts", "📧", ToolGroupKind::mail, "Error getting mail accounts: ", "❌ Mail get accounts error: "},
    {"mail_mark", "📧", ToolGroupKind::mail, "Error marking email: ", "❌ Mail mark error: "},
    {"mail_check_permissions", "📧", ToolGroupKind::mail, "Error checking mail permissions: ", "❌ Mail check permissions error: "},
    {"mail_refresh_all", "📧", ToolGroupKind::mail, "Error refreshing mail: ", "❌ Mail refresh all error: "},
    {"mail_mark_all_read", "📧", ToolGroupKind::mail, "Error marking all emails as read: ", "❌ Mail mark all read error: "},
    {"location_search", "🗺️", ToolGroupKind::mapKit, "Error searching locations: ", "❌ Location search error: "},
    {"geocode_address", "🗺️", ToolGroupKind::mapKit, "Error geocoding address: ", "❌ Geocode address error: "},
    {"reverse_geocode", "🗺️", ToolGroupKind::mapKit, "Error reverse geocoding: ", "❌ Reverse geocode error: "},
    {"calculate_route", "🗺️", ToolGroupKind::mapKit, "Error calculating route: ", "❌ Calculate route error: "},
    {"calculate_distance", "🗺️", ToolGroupKind::mapKit, "Error calculating distance: ", "❌ Calculate distance error: "},
    {"get_current_location", "🗺️", ToolGroupKind::mapKit, "Error getting current location: ", "❌ Get current location error: "},
    {"find_nearby", "🗺️", ToolGroupKind::mapKit, "Error finding nearby places: ", "❌ Find nearby error: "},
    {"location_details", "🗺️", ToolGroupKind::mapKit, "Error getting location details: ", "❌ Location details error: "},
    {"location_autocomplete", "🗺️", ToolGroupKind::mapKit, "Error getting autocomplete suggestions: ", "❌ Location autocomplete error: "},
    {"location_check_permissions", "🗺️", ToolGroupKind::mapKit, "Error checking location permissions: ", "❌ Location check permissions error: "},
    {"messages_search_chats", "💬", ToolGroupKind::messages, "Error searching chats: ", "❌ Messages search chats error: "},
    {"messages_search_latest", "💬", ToolGroupKind::messages, "Error searching messages: ", "❌ Messages search latest error: "},
    {"messages_send", "💬", ToolGroupKind::messages, "Error sending message: ", "❌ Messages send error: "},
}};

}  // namespace

// The array converts to a span over its 56 rows without copying, and the span points into static
// storage, so callers may keep it.
std::span<const ToolDispatchRow> ToolDispatchTable::rows() { return dispatchRows; }

// Walks the rows in table order and returns the first whose name is equal as a string_view,
// otherwise nullptr. Case and length must match exactly, so "Music_Play" or "music_play " find
// nothing. The names in the table are all distinct, so at most one row matches, after at most 56
// comparisons.
const ToolDispatchRow* ToolDispatchTable::find(std::string_view name) {
    for (const auto& row : dispatchRows)
        if (row.name == name) return &row;
    return nullptr;
}

}  // namespace brimlet
