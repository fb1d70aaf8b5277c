/*
 * Carries out the music tools by calling a MusicService for queue, playback, library and catalog
 * work, and an OutputVolume for the system volume. Every method except the two volume ones first
 * asks the AuthorizationStore for media-library access and answers with a fixed refusal when that
 * is not granted. Each method then turns the outcome into a ToolResult: either plain text lines or
 * a headline with JSON built by ToolAnswer. Song requests search the current queue, then the
 * library, then the catalog, and album requests search the library, then the catalog; both stop at
 * the first title and artist that contain the request text, ignoring case. Methods that wrap their
 * player calls in try report an exception as a failure carrying its localized description, while
 * the others let it propagate to the caller.
 */
#include "Tools/Music/MusicKitTools.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>

#include "Platform/Audio/OutputVolume.h"
#include "Platform/Audio/PulseOutputVolume.h"
#include "Platform/Foundation/DomainError.h"
#include "Platform/Logging/ComponentLogger.h"
#include "Platform/Music/MPDMusicService.h"
#include "Platform/Music/MusicService.h"
#include "Platform/Privacy/AuthorizationStore.h"
#include "Tools/Common/ToolAnswer.h"
#include "Tools/Common/ToolArgumentReader.h"
#include "Tools/Common/ToolRow.h"
#include "Tools/Music/MusicKitDictionaries.h"
#include "Tools/Music/MusicKitToolCatalog.h"
#include "Tools/Music/MusicTextMatching.h"

namespace brimlet {
namespace {

using D = MusicKitDictionaries;
using M = MusicTextMatching;

// Returned by every method that opens with checkMusicAuthorization; executeGetVolume and
// executeSetVolume never check and never return it.
const std::string refusal = "Permission denied for Apple Music. Please grant permission in System Preferences.";
// Failure text for skip and executeGetCurrentlyPlaying when the queue reports no current entry.
const std::string nothingPlaying = "No track is currently playing";
// Stands in for the title when there is no entry at all, for example before a queue has been set.
const std::string unknownTrack = "Unknown Track";
// Stands in for the artist when there is no entry, or when the entry has no subtitle, which these
// helpers treat as the artist.
const std::string unknownArtist = "Unknown Artist";

// Points at the shared logger accessor for this component and its prefix, so each call site writes
// musicLogger().debug(...).
constexpr auto musicLogger = &ComponentLogger::shared<"MusicKitTools", "🎵 DEBUG: ">;

// Counts of albums, songs, playlists and queue entries: 0 lists none, and at
// most 100, the size of the playlist request, so no call answers the whole
// library (a listed album also loads its songs, a listed playlist its tracks).
// Searches by name look through the whole library; what they answer keeps to
// these counts.
constexpr std::int64_t largestListing = 100;
// Applies to album, library track and playlist listings; a missing limit gives 50.
constexpr CountRange libraryLimit{.smallest = 0, .largest = largestListing, .fallback = 50};
// Applies to the tracks shown per playlist; a missing track_limit gives 20.
constexpr CountRange playlistTrackLimit{.smallest = 0, .largest = largestListing, .fallback = 20};
// Applies to the entries listed from the playback queue; a missing limit gives 20.
constexpr CountRange queueLimit{.smallest = 0, .largest = largestListing, .fallback = 20};

std::string titleOf(const std::optional<MusicQueueEntry>& entry) { return entry ? entry->title : unknownTrack; }

std::string artistOf(const std::optional<MusicQueueEntry>& entry) {
    return entry && entry->subtitle ? *entry->subtitle : unknownArtist;
}

// Joins title and artist with " by ". With no entry it yields "Unknown Track by Unknown Artist",
// which is what skip reports when it cannot predict the next entry.
std::string byLine(const std::optional<MusicQueueEntry>& entry) { return titleOf(entry) + " by " + artistOf(entry); }

// The position of the first entry with the same id as `entry`, if any.
std::optional<size_t> positionOf(const std::vector<MusicQueueEntry>& entries, const MusicQueueEntry& entry) {
    // Compares ids only, so the passed entry need not be an element of the vector. When an id
    // occurs twice, the lower position is returned.
    auto found = std::find_if(entries.begin(), entries.end(), [&](const auto& e) { return e.id == entry.id; });
    if (found == entries.end()) return std::nullopt;
    return static_cast<size_t>(found - entries.begin());
}

// Title containing the song text and, when an artist text is given, an artist
// containing it; both ignoring case.
bool matchesSong(const std::string& title, const std::string& artist, const std::string& song,
                 const std::optional<std::string>& wantedArtist) {
    // For example, song "shape" matches the title "Shape of You" by any artist when wantedArtist
    // is absent. When wantedArtist is given, the artist must also contain it.
    return M::containsIgnoringCase(title, song) && (!wantedArtist || M::containsIgnoringCase(artist, *wantedArtist));
}

// Applies the same rule as matchesSong to an album's title and artist, and is used for both the
// library and the catalog steps of executePlayAlbum.
bool matchesAlbum(const std::string& title, const std::string& artistName, const std::string& name,
                  const std::optional<std::string>& artist) {
    return M::containsIgnoringCase(title, name) && (!artist || M::containsIgnoringCase(artistName, *artist));
}

// The hundredfold volume truncated toward zero; a value beyond what a count
// can hold (a device gone wild) is pinned to the nearest end, none to 0.
std::int64_t percentage(double scaled) {
    // NaN would make the cast undefined, so it is answered as 0 before clamping.
    if (std::isnan(scaled)) return 0;
    // This lies just under the largest std::int64_t, about 9.22e18, so the clamped value always
    // converts. In-range values are truncated: 0.5 gives 50 and 0.457 gives 45.
    constexpr double limit = 9.2e18;
    return static_cast<std::int64_t>(std::clamp(scaled, -limit, limit));
}

std::string describe(const std::exception& error) { return localizedDescription(error); }

// Shuffle goes between off and songs; repeat from none to all to one and back
// to none. A mode the player does not report counts as off or none.
ShuffleMode toggledShuffle(std::optional<ShuffleMode> mode) {
    // Any reported mode other than off turns shuffle off. Off, or no reported mode, turns it on as
    // songs.
    return mode.value_or(ShuffleMode::off) == ShuffleMode::off ? ShuffleMode::songs : ShuffleMode::off;
}

RepeatMode toggledRepeat(std::optional<RepeatMode> mode) {
    // The cycle runs none to all, all to one, and any other mode back to none. An unreported mode
    // counts as none, so toggling it yields all.
    switch (mode.value_or(RepeatMode::none)) {
    case RepeatMode::none: return RepeatMode::all;
    case RepeatMode::all: return RepeatMode::one;
    default: return RepeatMode::none;
    }
}

// Gives the success answer shared by the queue, library and catalog steps of song search. Only
// source says which step found the song, as current_queue, user_library or apple_music_catalog.
JSONObject songResult(const std::string& source, const std::string& song, const std::string& artist,
                      const std::string& album) {
    return {{"action", "play_song"}, {"status", "success"}, {"source", source},
            {"song", song},          {"artist", artist},    {"album", album}};
}

}  // namespace

// Uses the MPDMusicService and PulseOutputVolume implementations and the process-wide
// AuthorizationStore.
MusicKitTools::MusicKitTools()
    : MusicKitTools(std::make_shared<MPDMusicService>(), std::make_shared<PulseOutputVolume>(),
                    AuthorizationStore::shared()) {}

// Keeps only the address of authorization, so the store must outlive this object. The two services
// are shared and kept alive by the held pointers.
MusicKitTools::MusicKitTools(std::shared_ptr<MusicService> music, std::shared_ptr<OutputVolume> outputVolume,
                             AuthorizationStore& authorization)
    : music_(std::move(music)), outputVolume_(std::move(outputVolume)), authorization_(&authorization) {}

// Built once, on the first call, from the catalog rows. C++ makes this initialization happen once
// even with concurrent callers, and the resulting list is shared by every instance.
const std::vector<Tool>& MusicKitTools::allTools() {
    static const std::vector<Tool> tools = toolDefinitions(MusicKitToolCatalog::rows());
    return tools;
}

// Looks toolName up in the same rows that allTools lists and binds that row's member function to
// this instance.
ToolBody MusicKitTools::bodyFor(std::string_view toolName) const {
    return bindTool(*this, MusicKitToolCatalog::rows(), toolName);
}

// Asks the store on every call, and treats any status other than authorized as refusal.
bool MusicKitTools::checkMusicAuthorization() const {
    return authorization_->requestAccess(AuthorizationService::mediaLibrary) == AuthorizationStatus::authorized;
}

// MARK: - Playback control

ToolResult MusicKitTools::executePlay() const {
    if (!checkMusicAuthorization()) return ToolResult::failure(refusal);
    std::string titleBefore;
    std::optional<MusicQueueEntry> current;
    try {
        // Records the current title before play so the headline can tell a resume from a start.
        // The test compares titles only, so when no entry exists before or after, both read
        // "Unknown Track" and the answer says "Resumed playback".
        titleBefore = titleOf(music_->queue().currentEntry);
        music_->play();
        current = music_->queue().currentEntry;
    } catch (const std::exception& error) {
        return ToolResult::failure("Failed to start playback: " + describe(error));
    }
    std::string headline = titleOf(current) == titleBefore ? "Resumed playback" : "Started playback";
    return ToolResult::success(headline + "\nNow playing: " + byLine(current) + "\nAction: play\nStatus: success");
}

ToolResult MusicKitTools::executePause() const {
    if (!checkMusicAuthorization()) return ToolResult::failure(refusal);
    // Reads the current entry before pausing so the answer can name it. No try surrounds these
    // calls, so an error from the player propagates.
    auto current = music_->queue().currentEntry;
    music_->pause();
    return ToolResult::success("Playback paused\nPaused track: " + byLine(current) + "\nAction: pause\nStatus: success");
}

// Moves one entry forward.
ToolResult MusicKitTools::executeNextTrack() const { return skip(1); }

// Moves one entry back.
ToolResult MusicKitTools::executePreviousTrack() const { return skip(-1); }

// Skips one entry forwards or backwards and names the entry that was current
// and the one predicted from the queue before the skip.
ToolResult MusicKitTools::skip(int direction) const {
    // Authorization is checked before the queue is read.
    if (!checkMusicAuthorization()) return ToolResult::failure(refusal);
    MusicQueue queue = music_->queue();
    // Fails before any skip call when nothing is current.
    if (!queue.currentEntry) return ToolResult::failure(nothingPlaying);
    std::optional<MusicQueueEntry> predicted;
    // Predicts the new entry from the snapshot taken before the skip. For example, with the
    // current entry at position 0, a backward skip targets -1, nothing is predicted, and "Now
    // playing" reads "Unknown Track by Unknown Artist". The same happens at the last entry going
    // forward, or when the current id is not in the entries.
    if (auto position = positionOf(queue.entries, *queue.currentEntry)) {
        auto target = static_cast<std::int64_t>(*position) + direction;
        if (target >= 0 && target < static_cast<std::int64_t>(queue.entries.size()))
            predicted = queue.entries[static_cast<size_t>(target)];
    }
    // Any positive direction skips forward; zero or a negative direction skips back.
    bool forward = direction > 0;
    try {
        if (forward) music_->skipToNextEntry();
        else music_->skipToPreviousEntry();
    } catch (const std::exception& error) {
        return ToolResult::failure(std::string(forward ? "Failed to skip to next track: " : "Failed to skip to previous track: ") +
                                   describe(error));
    }
    // "Previous" names the entry that was current in the snapshot, not whatever the player moved
    // away from.
    return ToolResult::success(std::string(forward ? "Skipped to next track" : "Skipped to previous track") +
                               "\nPrevious: " + byLine(queue.currentEntry) + "\nNow playing: " + byLine(predicted) +
                               "\nAction: " + (forward ? "next_track" : "previous_track") + "\nStatus: success");
}

// MARK: - Playing a song by name

// The queue step of the song search: the answer when a queue entry matches,
// none when the search goes on to the library. A failing player is raised.
std::optional<ToolResult> MusicKitTools::playFromQueue(const std::string& song,
                                                       const std::optional<std::string>& artist) const {
    MusicQueue queue = music_->queue();
    // With an empty queue, the search moves on to the library without scanning.
    if (queue.entries.empty()) {
        musicLogger().debug("Current queue is empty");
        return std::nullopt;
    }
    musicLogger().debug("Searching in current queue with " + std::to_string(queue.entries.size()) + " entries...");
    std::optional<size_t> hit;
    // Stops at the first match, so the earliest matching position wins. Entries without an itemID
    // are passed over even when their title matches.
    for (size_t position = 0; position < queue.entries.size() && !hit; ++position) {
        const auto& entry = queue.entries[position];
        if (entry.itemID && matchesSong(entry.title, artistOf(entry), song, artist)) hit = position;
    }
    if (!hit) {
        musicLogger().debug("Song not found in current queue");
        return std::nullopt;
    }
    const MusicQueueEntry& found = queue.entries[*hit];
    musicLogger().debug("Found in queue at index " + std::to_string(*hit) + ": '" + found.title + "' by " + artistOf(found));
    // The entry is played by its own identifier: skipping there would start
    // (under shuffle) or consume (under consume) the entries passed over.
    music_->play(found);
    // Only this step takes the album from the queue entry; when the entry has no album title, the
    // answer reports "Unknown".
    return ToolAnswer::headlineWithJSON(
        "Found and playing from current queue:",
        songResult("current_queue", found.title, artistOf(found), found.albumTitle.value_or("Unknown")));
}

// Searches three places in turn and plays the first match. Reaching the end without a hit is not
// an error: it returns the not-found JSON describing every place that was searched.
ToolResult MusicKitTools::executePlaySong(const ToolArguments& arguments) const {
    if (!checkMusicAuthorization()) return ToolResult::failure(refusal);
    ToolArgumentReader reader(arguments);
    auto songName = reader.string("song_name");
    // song_name is required; an absent value ends the call before any search.
    if (!songName) return ToolResult::failure("Error: song_name parameter is required");
    auto artistName = reader.string("artist_name");
    musicLogger().debug("Searching for song: '" + *songName + "'" + (artistName ? ", artist: '" + *artistName + "'" : ""));

    // Holds the per-step texts: the source reported in the JSON, the log prefix, and the headline.
    struct Place {
        const char* source;
        const char* found;
        const char* headline;
    };
    // Replaces the queue with the found song and plays it; the song's album is reported as
    // "Unknown" when it has none.
    auto playFound = [&](const Song& hit, const Place& place) {
        musicLogger().debug(std::string(place.found) + "'" + hit.title + "' by " + hit.artistName);
        music_->setQueueAndPlay(hit);
        return ToolAnswer::headlineWithJSON(place.headline, songResult(place.source, hit.title, hit.artistName,
                                                                       hit.albumTitle.value_or("Unknown")));
    };
    auto matches = [&](const Song& s) { return matchesSong(s.title, s.artistName, *songName, artistName); };
    // Returns an iterator into the vector passed in, so that vector must still exist while the hit
    // is used; the catalog vector below lives until the end of the try block.
    auto firstMatch = [&](const std::vector<Song>& songs) { return std::find_if(songs.begin(), songs.end(), matches); };
    // The whole library is searched; an empty text is contained in nothing,
    // so then no song can match.
    auto inLibrary = [&]() -> std::optional<Song> {
        // Only the library step is skipped for empty texts; the queue and catalog steps still run
        // with them.
        if (songName->empty() || (artistName && artistName->empty())) return std::nullopt;
        // The service receives the texts together with the same predicate that the queue and
        // catalog steps use, so all three steps apply one matching rule.
        return music_->librarySong(*songName, artistName, matches);
    };
    // A failure in any step ends the whole search with a failure result rather than moving on to
    // the next place.
    try {
        if (auto answer = playFromQueue(*songName, artistName)) return *answer;
        musicLogger().debug("Not found in current queue, searching library...");
        if (auto hit = inLibrary())
            return playFound(*hit, {"user_library", "Found in library: ", "Found and playing from library:"});
        musicLogger().debug("Not found in library, searching Apple Music catalog...");
        // The catalog is asked for up to 25 songs by song name only; the artist filter is applied
        // here, by firstMatch.
        std::vector<Song> catalog = music_->catalogSongs(*songName, 25);
        if (auto hit = firstMatch(catalog); hit != catalog.end())
            return playFound(*hit, {"apple_music_catalog", "Found in catalog: ", "Found and playing from Apple Music:"});
    } catch (const std::exception& error) {
        return ToolResult::failure("Failed to search for song: " + describe(error));
    }
    // searched_artist reads "any" when no artist_name was given.
    JSONObject notFound{{"action", "play_song"},
                        {"status", "not_found"},
                        {"searched_song", *songName},
                        {"searched_artist", artistName.value_or("any")},
                        {"searched_locations", JSONArray{"current_queue", "user_library", "apple_music_catalog"}}};
    return ToolAnswer::headlineWithJSON("Song not found in queue, library, or Apple Music catalog:", notFound);
}

// MARK: - Now playing

ToolResult MusicKitTools::executeGetCurrentlyPlaying() const {
    if (!checkMusicAuthorization()) return ToolResult::failure(refusal);
    auto current = music_->queue().currentEntry;
    if (!current) return ToolResult::failure(nothingPlaying);
    // The player state is read in a separate call after the queue.
    MusicPlayerState state = music_->state();
    JSONObject track{{"state", D::statusName(state.playbackStatus)},
                     {"playback_rate", D::floatValue(state.playbackRate)},
                     {"playback_time", state.playbackTime}};
    // Track identity fields are added only for an entry with an itemID. Otherwise the track object
    // carries just state, playback_rate and playback_time.
    if (current->itemID) {
        track["id"] = *current->itemID;
        track["title"] = current->title;
        track["artist"] = artistOf(current);
        track["type"] = "track";
    }
    // An unreported shuffle or repeat mode is shown as off or none, matching the toggle helpers.
    JSONObject player{{"is_playing", state.playbackStatus == PlaybackStatus::playing},
                      {"shuffle_mode", D::shuffleName(state.shuffleMode.value_or(ShuffleMode::off))},
                      {"repeat_mode", D::repeatName(state.repeatMode.value_or(RepeatMode::none))}};
    return ToolAnswer::headlineWithJSON("Currently playing information:",
                                        JSONObject{{"currently_playing", std::move(track)}, {"player_state", std::move(player)}});
}

// MARK: - System output volume

ToolResult MusicKitTools::executeGetVolume() const {
    // Reads the system output volume rather than the music library, and has no authorization
    // check.
    float volume = 0;
    try {
        volume = outputVolume_->volume();
    } catch (const std::exception& error) {
        return ToolResult::failure("Failed to get system volume: " + describe(error));
    }
    // The percentage is the hundredfold float truncated toward zero, so 0.5 gives 50.
    return ToolAnswer::headlineWithJSON(
        "Current volume:", JSONObject{{"volume", D::floatValue(volume)}, {"volume_percentage", percentage(volume * 100.0f)}});
}

ToolResult MusicKitTools::executeSetVolume(const ToolArguments& arguments) const {
    auto volume = ToolArgumentReader(arguments).number("volume");
    if (!volume) return ToolResult::failure("Missing required parameter: volume (0.0-1.0)");
    // Written as a negated range test so that NaN, for which both comparisons are false, is
    // rejected along with values like 1.2; exactly 0.0 and 1.0 pass.
    if (!(*volume >= 0.0 && *volume <= 1.0)) return ToolResult::failure("Volume must be between 0.0 and 1.0");
    try {
        outputVolume_->setVolume(static_cast<float>(*volume));
    } catch (const std::exception& error) {
        return ToolResult::failure("Failed to set system volume: " + describe(error));
    }
    // Reports the requested value, not a value read back from the output.
    return ToolAnswer::headlineWithJSON("Volume set successfully:", JSONObject{{"action", "set_volume"},
                                                                              {"volume", *volume},
                                                                              {"volume_percentage", percentage(*volume * 100.0)},
                                                                              {"status", "success"}});
}

// MARK: - Shuffle and repeat

ToolResult MusicKitTools::executeGetCurrentShuffle() const {
    if (!checkMusicAuthorization()) return ToolResult::failure(refusal);
    // A mode the player does not report is shown as off, and is_shuffle_enabled is then false.
    ShuffleMode mode = music_->state().shuffleMode.value_or(ShuffleMode::off);
    return ToolAnswer::headlineWithJSON(
        "Current shuffle mode:",
        JSONObject{{"shuffle_mode", D::shuffleName(mode)}, {"is_shuffle_enabled", mode != ShuffleMode::off}});
}

ToolResult MusicKitTools::executeToggleShuffle() const {
    if (!checkMusicAuthorization()) return ToolResult::failure(refusal);
    // The service is handed the toggle itself. The mode it returns is reported as the previous
    // mode, and the new mode is recomputed by applying the same toggle: a returned songs gives
    // previous songs and new off.
    ShuffleMode mode = music_->changeShuffleMode(toggledShuffle).value_or(ShuffleMode::off);
    ShuffleMode next = toggledShuffle(mode);
    return ToolAnswer::headlineWithJSON("Shuffle mode toggled:", JSONObject{{"action", "toggle_shuffle"},
                                                                           {"previous_mode", D::shuffleName(mode)},
                                                                           {"new_mode", D::shuffleName(next)},
                                                                           {"status", "success"}});
}

ToolResult MusicKitTools::executeGetCurrentRepeat() const {
    if (!checkMusicAuthorization()) return ToolResult::failure(refusal);
    RepeatMode mode = music_->state().repeatMode.value_or(RepeatMode::none);
    std::string name = D::repeatName(mode);
    // The mode name appears twice in the text; repeat counts as enabled for every mode except
    // none.
    return ToolResult::success("Current repeat mode: " + name + "\nRepeat mode: " + name +
                               "\nIs repeat enabled: " + (mode == RepeatMode::none ? "false" : "true"));
}

ToolResult MusicKitTools::executeToggleRepeat() const {
    if (!checkMusicAuthorization()) return ToolResult::failure(refusal);
    // Follows the same pattern as shuffle: a returned all is reported as the previous mode and one
    // as the new mode.
    RepeatMode mode = music_->changeRepeatMode(toggledRepeat).value_or(RepeatMode::none);
    RepeatMode next = toggledRepeat(mode);
    std::string from = D::repeatName(mode);
    std::string to = D::repeatName(next);
    return ToolResult::success("Repeat mode toggled from " + from + " to " + to +
                               "\nAction: toggle_repeat\nPrevious mode: " + from + "\nNew mode: " + to +
                               "\nStatus: success");
}

// MARK: - Library albums and tracks

ToolResult MusicKitTools::executeGetLibraryAlbums(const ToolArguments& arguments) const {
    if (!checkMusicAuthorization()) return ToolResult::failure(refusal);
    ToolArgumentReader reader(arguments);
    // The limit goes through libraryLimit, defaulting to 50 and bounded to 0 through 100.
    std::int64_t limit = reader.count("limit", libraryLimit);
    auto search = reader.string("search");
    std::vector<Album> albums;
    try {
        // A non-empty search filters the library by title or artist containment, up to limit, and
        // then tops up from the catalog. For example, limit 50 with 10 library hits leaves 40
        // missing, so the catalog is asked for 25, and at most 35 albums are returned.
        if (search && !search->empty()) {
            musicLogger().debug("Searching for albums with term: '" + *search + "', limit: " + std::to_string(limit));
            albums = music_->libraryAlbums(limit, [&](const std::string& title, const std::string& artist) {
                return M::containsIgnoringCase(title, *search) || M::containsIgnoringCase(artist, *search);
            });
            musicLogger().debug("Found " + std::to_string(albums.size()) + " albums in library");
            auto missing = limit - static_cast<std::int64_t>(albums.size());
            if (missing > 0) {
                std::int64_t catalogLimit = std::min<std::int64_t>(missing, 25);
                musicLogger().debug("Searching Apple Music catalog with limit: " + std::to_string(catalogLimit));
                std::vector<Album> catalog = music_->catalogAlbums(*search, catalogLimit);
                // Caps the addition again in case the catalog returns more than were missing.
                auto taken = std::min<std::int64_t>(missing, static_cast<std::int64_t>(catalog.size()));
                musicLogger().debug("Found " + std::to_string(taken) + " albums in catalog");
                albums.insert(albums.end(), catalog.begin(), catalog.begin() + taken);
            }
        } else {
            // Without a search, or with an empty one, only the library is listed and the catalog
            // is never asked.
            musicLogger().debug("Getting all library albums, limit: " + std::to_string(limit));
            albums = music_->libraryAlbums(limit);
            musicLogger().debug("Found " + std::to_string(albums.size()) + " albums in library");
        }
    } catch (const std::exception& error) {
        return ToolResult::failure("Failed to get library albums: " + describe(error));
    }
    JSONArray dictionaries;
    for (const auto& album : albums) dictionaries.push_back(D::albumDictionary(album));
    auto count = static_cast<std::int64_t>(dictionaries.size());
    return ToolAnswer::headlineWithJSON("Found " + std::to_string(count) + " albums:",
                                        JSONObject{{"albums", std::move(dictionaries)},
                                                   {"count", count},
                                                   {"search_term", search.value_or("")},
                                                   {"source", search ? "library_and_catalog" : "library_only"}});
}

ToolResult MusicKitTools::executeGetLibraryTracks(const ToolArguments& arguments) const {
    if (!checkMusicAuthorization()) return ToolResult::failure(refusal);
    // Only limit is read; the first limit songs the service returns are listed.
    std::int64_t limit = ToolArgumentReader(arguments).count("limit", libraryLimit);
    std::vector<Song> songs;
    try {
        songs = music_->librarySongs(limit);
    } catch (const std::exception& error) {
        return ToolResult::failure("Failed to get library tracks: " + describe(error));
    }
    JSONArray dictionaries;
    for (const auto& song : songs) dictionaries.push_back(D::songDictionary(song));
    auto count = static_cast<std::int64_t>(dictionaries.size());
    return ToolAnswer::headlineWithJSON("Found " + std::to_string(count) + " tracks in library:",
                                        JSONObject{{"songs", std::move(dictionaries)}, {"count", count}});
}

// MARK: - Playlists

ToolResult MusicKitTools::executeGetPlaylists(const ToolArguments& arguments) const {
    if (!checkMusicAuthorization()) return ToolResult::failure(refusal);
    ToolArgumentReader reader(arguments);
    std::int64_t limit = reader.count("limit", libraryLimit);
    auto identifier = reader.string("playlist_id");
    auto name = reader.string("playlist_name");
    std::int64_t trackLimit = reader.count("track_limit", playlistTrackLimit);
    // When include_tracks is absent, it is true exactly when a playlist id or name was given.
    bool includeTracks = reader.boolean("include_tracks").value_or(identifier || name);

    // A selection by identifier or name looks through every playlist and
    // lists at most as many as the listing ever shows.
    std::vector<Playlist> selected;
    // An id must match exactly, and a name need only be contained ignoring case; both scan the
    // whole library but keep at most largestListing playlists. The id wins when both are given.
    // Otherwise the first limit playlists are listed.
    try {
        if (identifier)
            selected = music_->libraryPlaylists(largestListing, [&](const Playlist& p) { return p.id == *identifier; });
        else if (name)
            selected = music_->libraryPlaylists(largestListing,
                                                [&](const Playlist& p) { return M::containsIgnoringCase(p.name, *name); });
        else
            selected = music_->libraryPlaylists(limit);
    } catch (const std::exception& error) {
        return ToolResult::failure("Failed to get playlists: " + describe(error));
    }

    JSONArray entries;
    for (const auto& playlist : selected) {
        // track_count starts at 0 and stays 0 if loading this playlist's tracks fails.
        JSONObject entry{{"id", playlist.id},
                         {"name", playlist.name},
                         {"description", playlist.standardDescription.value_or("")},
                         {"curator", playlist.curatorName.value_or("Unknown")},
                         {"artwork_url", playlist.artworkURL.value_or("")},
                         {"track_count", std::int64_t{0}}};
        JSONArray tracks;
        try {
            // Tracks are loaded even when they will not be listed, because track_count is always
            // reported.
            std::vector<Song> loaded = music_->playlistTracks(playlist);
            entry["track_count"] = static_cast<std::int64_t>(loaded.size());
            // For example, a playlist with 35 tracks and track_limit 20 reports track_count 35 and
            // lists the first 20.
            auto shown = std::min<std::int64_t>(trackLimit, static_cast<std::int64_t>(loaded.size()));
            for (std::int64_t i = 0; i < shown; ++i) tracks.push_back(D::trackDictionary(loaded[static_cast<size_t>(i)]));
        } catch (const std::exception& error) {
            // A failing playlist is only logged. Its entry is still listed, with count 0 and, when
            // tracks are included, an empty list.
            musicLogger().debug("Failed to get tracks for playlist '" + playlist.name + "': " + describe(error));
        }
        if (includeTracks) entry["tracks"] = std::move(tracks);
        entries.push_back(std::move(entry));
    }
    auto count = static_cast<std::int64_t>(entries.size());
    return ToolAnswer::headlineWithJSON(
        "Found " + std::to_string(count) + " playlists:",
        JSONObject{{"playlists", std::move(entries)}, {"count", count}, {"include_tracks", includeTracks}});
}

ToolResult MusicKitTools::executeStartPlaylist(const ToolArguments& arguments) const {
    if (!checkMusicAuthorization()) return ToolResult::failure(refusal);
    ToolArgumentReader reader(arguments);
    auto name = reader.string("playlist_name");
    auto identifier = reader.string("playlist_id");
    // Either key suffices; the schema's required playlist_name is not what this check enforces.
    if (!name && !identifier)
        return ToolResult::failure("Missing required parameter: either playlist_name or playlist_id must be provided");
    std::optional<Playlist> playlist;
    try {
        // When both keys are given, the id is used and the name is ignored.
        if (identifier) {
            playlist = music_->playlistWithIdentifier(*identifier);
            if (!playlist) return ToolResult::failure("Playlist not found in library");
        } else {
            // Unlike the containment used by music_get_playlists, a name here must equal the
            // playlist's name ignoring case, and only the first such playlist is taken.
            auto named = music_->libraryPlaylists(1, [&](const Playlist& p) { return M::equalsIgnoringCase(p.name, *name); });
            if (named.empty()) return ToolResult::failure("Playlist named '" + *name + "' not found in library");
            playlist = std::move(named.front());
        }
        // Reached only once playlist holds a value, so the dereference here and in the answer
        // below always has something to read.
        music_->setQueueAndPlay(*playlist);
    } catch (const std::exception& error) {
        return ToolResult::failure("Failed to start playlist: " + describe(error));
    }
    return ToolAnswer::headlineWithJSON("Playing playlist:", JSONObject{{"action", "start_playlist"},
                                                                        {"playlist_id", playlist->id},
                                                                        {"playlist_name", playlist->name},
                                                                        {"status", "success"}});
}

// MARK: - Playing an album

ToolResult MusicKitTools::executePlayAlbum(const ToolArguments& arguments) const {
    if (!checkMusicAuthorization()) return ToolResult::failure(refusal);
    ToolArgumentReader reader(arguments);
    auto albumName = reader.string("album_name");
    // An empty album name is rejected here, before any library or catalog call.
    if (!albumName || albumName->empty()) return ToolResult::failure("Album name is required");
    auto artistName = reader.string("artist_name");
    musicLogger().debug("Searching for album: '" + *albumName + "'" + (artistName ? ", artist: '" + *artistName + "'" : ""));
    auto matches = [&](const std::string& title, const std::string& artist) {
        return matchesAlbum(title, artist, *albumName, artistName);
    };
    // Answers in plain text lines naming the album, its artist, its track count and the source.
    auto playFound = [&](const Album& album, const char* found, const char* headline, const char* source) {
        musicLogger().debug(std::string(found) + "'" + album.title + "' by " + album.artistName);
        music_->setQueueAndPlay(album);
        return ToolResult::success(std::string(headline) + album.title + "\nArtist: " + album.artistName +
                                   "\nTrack count: " + std::to_string(album.trackCount) +
                                   "\nAction: play_album\nSource: " + source + "\nStatus: success");
    };
    try {
        // Asks the library for at most one album that satisfies matches.
        std::vector<Album> library = music_->libraryAlbums(1, matches);
        if (!library.empty())
            return playFound(library.front(), "Found album in library: ", "Now playing album from library: ", "user_library");
        musicLogger().debug("Not found in library, searching Apple Music catalog...");
        // The catalog is searched by album name only, up to 25 results, and the artist filter
        // picks the first match among them.
        std::vector<Album> catalog = music_->catalogAlbums(*albumName, 25);
        auto hit = std::find_if(catalog.begin(), catalog.end(), [&](const Album& a) { return matches(a.title, a.artistName); });
        if (hit != catalog.end())
            return playFound(*hit, "Found album in catalog: ", "Now playing album from Apple Music: ", "apple_music_catalog");
    } catch (const std::exception& error) {
        return ToolResult::failure("Failed to search for album: " + describe(error));
    }
    // A miss is reported as a success result whose text lists what was searched and where.
    return ToolResult::success("Album not found in library or Apple Music catalog\nSearched album: " + *albumName +
                               "\nSearched artist: " + artistName.value_or("any") +
                               "\nSearched locations: [user_library, apple_music_catalog]");
}

// MARK: - Playback queue

ToolResult MusicKitTools::executeGetCurrentQueue(const ToolArguments& arguments) const {
    if (!checkMusicAuthorization()) return ToolResult::failure(refusal);
    ToolArgumentReader reader(arguments);
    // The limit goes through queueLimit, defaulting to 20 and bounded to 0 through 100.
    std::int64_t limit = reader.count("limit", queueLimit);
    bool includeCurrentIndex = reader.boolean("include_current_index").value_or(true);
    bool includeDetails = reader.boolean("include_track_details").value_or(true);

    MusicQueue queue = music_->queue();
    auto total = static_cast<std::int64_t>(queue.entries.size());
    JSONObject answer{{"total_queue_length", total}, {"requested_limit", limit}};
    // The index appears only when requested, when an entry is current, and when that entry's id is
    // found in the entries.
    if (includeCurrentIndex && queue.currentEntry)
        if (auto position = positionOf(queue.entries, *queue.currentEntry))
            answer["current_track_index"] = static_cast<std::int64_t>(*position);
    JSONArray tracks;
    // Bounds the listing by the queue length: a queue of 5 with limit 20 lists 5, and limit 0
    // lists none while total_queue_length still reports 5.
    auto shown = std::clamp<std::int64_t>(limit, 0, total);
    for (std::int64_t position = 0; position < shown; ++position)
        tracks.push_back(D::queueEntryDictionary(queue.entries[static_cast<size_t>(position)], position, includeDetails));
    answer["displayed_tracks_count"] = shown;
    answer["tracks"] = std::move(tracks);
    // The state is read in a separate call after the queue snapshot.
    MusicPlayerState state = music_->state();
    answer["playback_state"] = D::statusName(state.playbackStatus);
    answer["is_shuffled"] = state.shuffleMode != ShuffleMode::off;
    return ToolAnswer::headlineWithJSON("Current queue:", answer);
}

}  // namespace brimlet
