/*
 * Builds the descriptions of the eighteen music tools. Each description holds a name, a text shown
 * to the client and a schema for its arguments. The second list given to S::object names the
 * required arguments, and leaving it out makes every argument optional. make() returns them in the
 * order the group lists them. The defaults and ranges in the texts are stated only in words; the
 * schema does not enforce them, so the tool bodies must apply them.
 */
#include "Tools/MusicKitToolCatalog.h"

#include "Tools/ToolSchema.h"

namespace brimlet {
namespace {

using S = ToolSchema;

// The schema is an empty object with no required list. Ten tools use it: play, pause, next,
// previous, currently playing, get volume, and the get and toggle pairs for shuffle and repeat.
Tool withoutArguments(const char* name, const char* description) { return {name, description, S::object({})}; }

Tool playDescription() { return withoutArguments("music_play", "Play the current track in Apple Music"); }

Tool pauseDescription() { return withoutArguments("music_pause", "Pause Apple Music playback"); }

Tool nextTrackDescription() { return withoutArguments("music_next_track", "Skip to the next track in Apple Music"); }

Tool previousTrackDescription() {
    return withoutArguments("music_previous_track", "Go back to the previous track in Apple Music");
}

// Only song_name is required, and artist_name may be left out. The search order of queue, library,
// then catalog appears only in the text shown to the caller.
Tool playSongDescription() {
    return {"music_play_song",
            "Play a specific song by name. Searches in order: current queue, user library, then Apple Music catalog",
            S::object({S::property("song_name", "string",
                                   "Name of the song to play (e.g., '青花瓷', 'Shape of You', '稻香')"),
                       S::property("artist_name", "string",
                                   "Artist name to help narrow search (optional, e.g., '苏云帆', 'Milo Ashby')")},
                      {"song_name"})};
}

Tool getCurrentlyPlayingDescription() {
    return withoutArguments("music_get_currently_playing",
                            "Get detailed information about the currently playing track in Apple Music");
}

Tool getVolumeDescription() { return withoutArguments("music_get_volume", "Get the current Apple Music volume level"); }

// The volume is typed "number", so fractions are allowed. The bounds 0.0 to 1.0 appear only in the
// description text and are not part of the schema.
Tool setVolumeDescription() {
    return {"music_set_volume", "Set the Apple Music volume level",
            S::object({S::property("volume", "number", "Volume level between 0.0 and 1.0")}, {"volume"})};
}

Tool getCurrentShuffleDescription() {
    return withoutArguments("music_get_current_shuffle", "Get the current shuffle mode setting in Apple Music");
}

Tool toggleShuffleDescription() { return withoutArguments("music_toggle_shuffle", "Toggle the shuffle mode in Apple Music"); }

// There is no required list, so the search and the limit are both optional. The default of 50 is
// given only in words.
Tool getLibraryAlbumsDescription() {
    return {"music_get_library_albums",
            "Search and retrieve albums from your Apple Music library and Apple Music catalog. Searches both library "
            "and catalog for the best results.",
            S::object({S::property("search", "string",
                                   "Search term to filter albums by title or artist name (e.g., '苏云帆', 'Su Yunfan', "
                                   "'Nora Vellen')"),
                       S::property("limit", "integer", "Maximum number of albums to return (optional, default: 50)")})};
}

Tool getLibraryTracksDescription() {
    return {"music_get_library_tracks", "Retrieve tracks from your Apple Music library with optional search",
            S::object({S::property("search", "string", "Search term to filter tracks (optional)"),
                       S::property("limit", "integer", "Maximum number of tracks to return (optional, default: 50)")})};
}

// None of the five properties is required. The texts describe two modes, one listing all playlists
// and one detailing a single playlist chosen by id or name. They also give different
// include_tracks defaults for each mode, and the body must choose between them.
Tool getPlaylistsDescription() {
    return {"music_get_playlists",
            "Retrieve playlists from your Apple Music library. Use without playlist_id/playlist_name to get all "
            "playlists, or specify one to get detailed track information for a specific playlist.",
            S::object({S::property("limit", "integer",
                                   "Maximum number of playlists to return when getting all playlists (optional, "
                                   "default: 50)"),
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
                                   "(optional, default: 20)")})};
}

// The required list holds only playlist_name, so a caller giving just playlist_id does not meet
// the schema.
Tool startPlaylistDescription() {
    return {"music_start_playlist", "Start playing a playlist by name or ID",
            S::object({S::property("playlist_name", "string", "The name of the playlist to play"),
                       S::property("playlist_id", "string",
                                   "The ID of the playlist to play (optional if playlist_name is provided)")},
                      {"playlist_name"})};
}

// All three properties are optional. The defaults given in words are a limit of 20 and true for
// both flags.
Tool getCurrentQueueDescription() {
    return {"music_get_current_queue",
            "Get the current music playback queue with detailed track information, including current track position "
            "and next track details",
            S::object({S::property("limit", "integer", "Maximum number of tracks to return (optional, default: 20)"),
                       S::property("include_current_index", "boolean",
                                   "Whether to include the current playing track index and next track info "
                                   "(optional, default: true)"),
                       S::property("include_track_details", "boolean",
                                   "Whether to include detailed track information like album, genre, duration "
                                   "(optional, default: true)")})};
}

// Only album_name is required. The text gives a search order of library, then catalog.
Tool playAlbumDescription() {
    return {"music_play_album",
            "Play a specific album by name or ID. Searches in order: user library, then Apple Music catalog",
            S::object({S::property("album_name", "string",
                                   "Name of the album to play (e.g., '范特西', 'Abbey Road', '十一月的柏岚')"),
                       S::property("artist_name", "string",
                                   "Artist name to help narrow search (optional, e.g., '苏云帆', 'The Quillfords')")},
                      {"album_name"})};
}

Tool getCurrentRepeatDescription() {
    return withoutArguments("music_get_current_repeat", "Get the current repeat mode setting");
}

Tool toggleRepeatDescription() {
    return withoutArguments("music_toggle_repeat",
                            "Toggle between repeat modes: none \u2192 all \u2192 one \u2192 none. Follows Apple Music's "
                            "standard repeat cycle");
}

}  // namespace

// The vector's order is the order clients see. In it, the repeat pair follows the shuffle pair and
// the queue tool comes last, unlike the order of the helper definitions above. Each call builds
// fresh Tool values.
std::vector<Tool> MusicKitToolCatalog::make() {
    return {playDescription(),
            pauseDescription(),
            nextTrackDescription(),
            previousTrackDescription(),
            playSongDescription(),
            getCurrentlyPlayingDescription(),
            getVolumeDescription(),
            setVolumeDescription(),
            getCurrentShuffleDescription(),
            toggleShuffleDescription(),
            getCurrentRepeatDescription(),
            toggleRepeatDescription(),
            getLibraryAlbumsDescription(),
            getLibraryTracksDescription(),
            getPlaylistsDescription(),
            startPlaylistDescription(),
            playAlbumDescription(),
            getCurrentQueueDescription()};
}

}  // namespace brimlet
