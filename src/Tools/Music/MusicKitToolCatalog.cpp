/*
 * Builds the registration table for the music tools and hands it out through
 * MusicKitToolCatalog::rows. Each row gives a tool's name, its description, the function that
 * builds its input schema, the MusicKitTools member that runs it, and the texts used for its
 * emoji, errors, logs and display. The rows name their schema builders the same way they name
 * ToolSchema::noArguments, so no schema is built until a builder is called. MusicKitTools reads
 * this one array twice: allTools turns it into the tool definitions, and bodyFor uses it to bind a
 * tool name to a member of a live instance. A row's position in the array is its position in the
 * listing.
 */
#include "Tools/Music/MusicKitToolCatalog.h"

#include "Tools/Common/ToolSchema.h"
#include "Tools/Music/MusicKitTools.h"

namespace brimlet {
namespace {

using S = ToolSchema;

// Schema for music_play_song. The second list names the required keys, so song_name is required
// and artist_name is optional. executePlaySong fails when song_name is absent. It uses artist_name
// only to narrow matches, by case-insensitive containment in the artist, at each of its queue,
// library and catalog steps.
JSONValue playSongSchema() {
    return S::object({S::property("song_name", "string",
                                  "Name of the song to play (e.g., '青花瓷', 'Shape of You', '稻香')"),
                      S::property("artist_name", "string",
                                  "Artist name to help narrow search (optional, e.g., '苏云帆', 'Milo Ashby')")},
                     {"song_name"});
}

JSONValue setVolumeSchema() {
    return S::object({S::property("volume", "number", "Volume level between 0.0 and 1.0")}, {"volume"});
}

// Neither key is required. A non-empty search makes executeGetLibraryAlbums filter the library by
// title or artist and then top up from the catalog. The default of 50 and maximum of 100 written
// here repeat libraryLimit in MusicKitTools.cpp, so the two must change together.
JSONValue getLibraryAlbumsSchema() {
    return S::object({S::property("search", "string",
                                  "Search term to filter albums by title or artist name (e.g., '苏云帆', 'Su Yunfan', "
                                  "'Nora Vellen')"),
                      S::property("limit", "integer", "Maximum number of albums to return (optional, default: 50, max: 100)")});
}

// The limit here goes through the same libraryLimit range as the album listing, so its stated
// default of 50 and maximum of 100 follow that constant too.
JSONValue getLibraryTracksSchema() {
    return S::object({S::property("search", "string", "Search term to filter tracks (optional)"),
                      S::property("limit", "integer", "Maximum number of tracks to return (optional, default: 50, max: 100)")});
}

// No key is required. Without playlist_id or playlist_name, the body lists up to limit playlists.
// With either key, it searches the whole library and keeps at most 100 matches, and the id wins
// when both are given. include_tracks defaults to true exactly when one of those two keys is
// present. track_limit repeats playlistTrackLimit (default 20, maximum 100).
JSONValue getPlaylistsSchema() {
    return S::object({S::property("limit", "integer",
                                  "Maximum number of playlists to return when getting all playlists (optional, "
                                  "default: 50, max: 100)"),
                      S::property("playlist_id", "string",
                                  "The ID of a specific playlist to get detailed information for (optional)"),
                      S::property("playlist_name", "string",
                                  "The name of a specific playlist to get detailed information for (optional, will "
                                  "search by name)"),
                      S::property("include_tracks", "boolean",
                                  "Whether to include track details for the playlist(s) (optional, default: false for "
                                  "all playlists, true for specific playlist)"),
                      S::property("track_limit", "integer",
                                  "Maximum number of tracks to return per playlist when include_tracks is true "
                                  "(optional, default: 20, max: 100)")});
}

// executeStartPlaylist accepts either key and prefers the id when both are given. A name must
// equal a library playlist's name ignoring case, and the first such playlist is the one played.
JSONValue startPlaylistSchema() {
    return S::object({S::property("playlist_name", "string", "The name of the playlist to play"),
                      S::property("playlist_id", "string",
                                  "The ID of the playlist to play (optional if playlist_name is provided)")},
                     {"playlist_name"});
}

// In executeGetCurrentQueue both booleans default to true. limit repeats queueLimit (default 20,
// maximum 100) and is further cut to the queue's actual length, so asking for 50 from a 7-entry
// queue lists 7.
JSONValue getCurrentQueueSchema() {
    return S::object({S::property("limit", "integer", "Maximum number of tracks to return (optional, default: 20, max: 100)"),
                      S::property("include_current_index", "boolean",
                                  "Whether to include the current playing track index and next track info "
                                  "(optional, default: true)"),
                      S::property("include_track_details", "boolean",
                                  "Whether to include detailed track information like album, genre, duration "
                                  "(optional, default: true)")});
}

// Schema for music_play_album. The body rejects a missing or empty album_name. As with song
// search, it treats artist_name as a case-insensitive containment filter on the artist of each
// library or catalog hit.
JSONValue playAlbumSchema() {
    return S::object({S::property("album_name", "string",
                                  "Name of the album to play (e.g., '范特西', 'Abbey Road', '十一月的柏岚')"),
                      S::property("artist_name", "string",
                                  "Artist name to help narrow search (optional, e.g., '苏云帆', 'The Quillfords')")},
                     {"album_name"});
}

// One row per tool, in the order of "tools/list"; a new tool of the group is
// registered here and nowhere else.
constexpr ToolRow<MusicKitTools> musicTools[] = {
    {.name = "music_play",
     .description = "Play the current track in Apple Music",
     .inputSchema = S::noArguments,
     .body = &MusicKitTools::executePlay,
     .emoji = "🎵",
     .errorPrefix = "Error playing music: ",
     .errorLogText = "❌ Music play error: ",
     .displayText = "Play current track"},
    {.name = "music_pause",
     .description = "Pause Apple Music playback",
     .inputSchema = S::noArguments,
     .body = &MusicKitTools::executePause,
     .emoji = "🎵",
     .errorPrefix = "Error pausing music: ",
     .errorLogText = "❌ Music pause error: ",
     .displayText = "Pause playback"},
    {.name = "music_next_track",
     .description = "Skip to the next track in Apple Music",
     .inputSchema = S::noArguments,
     .body = &MusicKitTools::executeNextTrack,
     .emoji = "🎵",
     .errorPrefix = "Error skipping to next track: ",
     .errorLogText = "❌ Music next track error: ",
     .displayText = "Skip to next track"},
    {.name = "music_previous_track",
     .description = "Go back to the previous track in Apple Music",
     .inputSchema = S::noArguments,
     .body = &MusicKitTools::executePreviousTrack,
     .emoji = "🎵",
     .errorPrefix = "Error going to previous track: ",
     .errorLogText = "❌ Music previous track error: ",
     .displayText = "Go back to previous track"},
    {.name = "music_play_song",
     .description = "Play a specific song by name. Searches in order: current queue, user library, then Apple Music catalog",
     .inputSchema = playSongSchema,
     .body = &MusicKitTools::executePlaySong,
     .emoji = "🎵",
     .errorPrefix = "Error playing song: ",
     .errorLogText = "❌ Music play song error: ",
     .displayText = "Play a specific song by name"},
    {.name = "music_get_currently_playing",
     .description = "Get detailed information about the currently playing track in Apple Music",
     .inputSchema = S::noArguments,
     .body = &MusicKitTools::executeGetCurrentlyPlaying,
     .emoji = "🎵",
     .errorPrefix = "Error getting currently playing track: ",
     .errorLogText = "❌ Music get currently playing error: ",
     .displayText = "Get currently playing track info"},
    {.name = "music_get_volume",
     .description = "Get the current Apple Music volume level",
     .inputSchema = S::noArguments,
     .body = &MusicKitTools::executeGetVolume,
     .emoji = "🎵",
     .errorPrefix = "Error getting volume: ",
     .errorLogText = "❌ Music get volume error: ",
     .displayText = "Get current volume level"},
    {.name = "music_set_volume",
     .description = "Set the Apple Music volume level",
     .inputSchema = setVolumeSchema,
     .body = &MusicKitTools::executeSetVolume,
     .emoji = "🎵",
     .errorPrefix = "Error setting volume: ",
     .errorLogText = "❌ Music set volume error: ",
     .displayText = "Set volume level"},
    {.name = "music_get_current_shuffle",
     .description = "Get the current shuffle mode setting in Apple Music",
     .inputSchema = S::noArguments,
     .body = &MusicKitTools::executeGetCurrentShuffle,
     .emoji = "🎵",
     .errorPrefix = "Error getting shuffle mode: ",
     .errorLogText = "❌ Music get current shuffle error: ",
     .displayText = "Get current shuffle mode"},
    {.name = "music_toggle_shuffle",
     .description = "Toggle the shuffle mode in Apple Music",
     .inputSchema = S::noArguments,
     .body = &MusicKitTools::executeToggleShuffle,
     .emoji = "🎵",
     .errorPrefix = "Error toggling shuffle: ",
     .errorLogText = "❌ Music toggle shuffle error: ",
     .displayText = "Toggle shuffle mode"},
    {.name = "music_get_current_repeat",
     .description = "Get the current repeat mode setting",
     .inputSchema = S::noArguments,
     .body = &MusicKitTools::executeGetCurrentRepeat,
     .emoji = "🎵",
     .errorPrefix = "Error getting repeat mode: ",
     .errorLogText = "❌ Music get current repeat error: ",
     .displayText = "Get current repeat mode"},
    {.name = "music_toggle_repeat",
     .description = "Toggle between repeat modes: none \u2192 all \u2192 one \u2192 none. Follows Apple Music's "
                    "standard repeat cycle",
     .inputSchema = S::noArguments,
     .body = &MusicKitTools::executeToggleRepeat,
     .emoji = "🎵",
     .errorPrefix = "Error toggling repeat: ",
     .errorLogText = "❌ Music toggle repeat error: ",
     .displayText = "Toggle repeat mode"},
    {.name = "music_get_library_albums",
     .description = "Search and retrieve albums from your Apple Music library and Apple Music catalog. Searches both library "
                    "and catalog for the best results.",
     .inputSchema = getLibraryAlbumsSchema,
     .body = &MusicKitTools::executeGetLibraryAlbums,
     .emoji = "🎵",
     .errorPrefix = "Error getting library albums: ",
     .errorLogText = "❌ Music get library albums error: ",
     .displayText = "Get library albums"},
    {.name = "music_get_library_tracks",
     .description = "Retrieve tracks from your Apple Music library with optional search",
     .inputSchema = getLibraryTracksSchema,
     .body = &MusicKitTools::executeGetLibraryTracks,
     .emoji = "🎵",
     .errorPrefix = "Error getting library tracks: ",
     .errorLogText = "❌ Music get library tracks error: ",
     .displayText = "Get library tracks"},
    {.name = "music_get_playlists",
     .description = "Retrieve playlists from your Apple Music library. Use without playlist_id/playlist_name to get all "
                    "playlists, or specify one to get detailed track information for a specific playlist.",
     .inputSchema = getPlaylistsSchema,
     .body = &MusicKitTools::executeGetPlaylists,
     .emoji = "🎵",
     .errorPrefix = "Error getting playlists: ",
     .errorLogText = "❌ Music get playlists error: ",
     .displayText = "Get playlists"},
    {.name = "music_start_playlist",
     .description = "Start playing a playlist by name or ID",
     .inputSchema = startPlaylistSchema,
     .body = &MusicKitTools::executeStartPlaylist,
     .emoji = "🎵",
     .errorPrefix = "Error starting playlist: ",
     .errorLogText = "❌ Music start playlist error: ",
     .displayText = "Start playing a playlist"},
    {.name = "music_play_album",
     .description = "Play a specific album by name or ID. Searches in order: user library, then Apple Music catalog",
     .inputSchema = playAlbumSchema,
     .body = &MusicKitTools::executePlayAlbum,
     .emoji = "🎵",
     .errorPrefix = "Error playing album: ",
     .errorLogText = "❌ Music play album error: ",
     .displayText = "Play a specific album"},
    {.name = "music_get_current_queue",
     .description = "Get the current music playback queue with detailed track information, including current track position "
                    "and next track details",
     .inputSchema = getCurrentQueueSchema,
     .body = &MusicKitTools::executeGetCurrentQueue,
     .emoji = "🎵",
     .errorPrefix = "Error getting current queue: ",
     .errorLogText = "❌ Music get current queue error: ",
     .displayText = "Get current playback queue"},
};

}  // namespace

// Returns the same static array on every call, so the listing and the dispatch always agree on
// names and order. Adding a row here both lists and dispatches a new tool, given that its body
// member exists on MusicKitTools.
ToolRows<MusicKitTools> MusicKitToolCatalog::rows() { return musicTools; }

}  // namespace brimlet
