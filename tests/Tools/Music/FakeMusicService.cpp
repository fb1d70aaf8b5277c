/*
 * Stands in for the music service in tests by keeping the queue, the player state and the library
 * in public fields that a test fills in and reads back. Every method first passes through record,
 * which appends its call text to calls and may throw the MusicPlayerError configured in failures
 * for its operation name. Queue methods move the optional current index into entries, and queue()
 * turns that index into a current entry. Library and catalog reads return stored lists cut down by
 * first.
 */
#include "Tools/Music/FakeMusicService.h"

#include <algorithm>

#include "Platform/Music/MusicPlayerError.h"

namespace brimlet::testing {

// Rebuilds the queue from titles alone. For {"A","B"} it gives entries e0/s0 "A" by "Artist 0" and
// e1/s1 "B" by "Artist 1", with no album. current is left as it was.
void FakeMusicService::queueTitles(const std::vector<std::string>& titles) {
    entries.clear();
    for (size_t i = 0; i < titles.size(); ++i)
        entries.push_back({"e" + std::to_string(i), titles[i], "Artist " + std::to_string(i), "s" + std::to_string(i), std::nullopt});
}

// Filters the log rather than keeping a second one, so "play e1" or "next" stay in the result
// while every "queue" and "state" read is dropped.
std::vector<std::string> FakeMusicService::actions() const {
    std::vector<std::string> result;
    std::copy_if(calls.begin(), calls.end(), std::back_inserter(result),
                 [](const std::string& call) { return call != "queue" && call != "state"; });
    return result;
}

// The call is logged before the failure check, so a failing call still shows in calls. failures is
// keyed by operation, not by call text: a "play" entry fails both play overloads, whatever the
// entry id.
void FakeMusicService::record(const std::string& call, const std::string& operation) {
    calls.push_back(call);
    if (auto failure = failures.find(operation); failure != failures.end()) throw MusicPlayerError(1, failure->second);
}

// Clamps limit to [0, items.size()]. With three items, a limit of 100 gives all three and a limit
// of -5 gives none, so the iterator arithmetic stays in range.
template <typename T>
std::vector<T> FakeMusicService::first(const std::vector<T>& items, std::int64_t limit) {
    auto count = std::clamp<std::int64_t>(limit, 0, static_cast<std::int64_t>(items.size()));
    return {items.begin(), items.begin() + count};
}

// current may point past the end after skipToNextEntry. In that case, or when current is unset,
// the queue comes back with no current entry.
MusicQueue FakeMusicService::queue() {
    record("queue", "queue");
    MusicQueue queue{entries, std::nullopt};
    if (current && *current < entries.size()) queue.currentEntry = entries[*current];
    return queue;
}

MusicPlayerState FakeMusicService::state() {
    record("state", "state");
    return playerState;
}

// Throws only on an empty queue. Otherwise it starts at index 0 if nothing is current and keeps an
// existing index as is.
void FakeMusicService::play() {
    record("play", "play");
    if (entries.empty()) throw MusicPlayerError(1, "Nothing to play: the queue is empty");
    if (!current && !entries.empty()) current = 0;
    playerState.playbackStatus = PlaybackStatus::playing;
}

// An entry whose id is not queued leaves current unchanged but still sets the status to playing.
void FakeMusicService::play(const MusicQueueEntry& entry) {
    record("play " + entry.id, "play");
    auto found = std::find_if(entries.begin(), entries.end(), [&](const auto& e) { return e.id == entry.id; });
    if (found != entries.end()) current = static_cast<size_t>(found - entries.begin());
    playerState.playbackStatus = PlaybackStatus::playing;
}

void FakeMusicService::pause() {
    record("pause", "pause");
    playerState.playbackStatus = PlaybackStatus::paused;
}

// Has no upper bound. From the last entry the index runs past the end, and queue() then reports no
// current entry.
void FakeMusicService::skipToNextEntry() {
    record("next", "next");
    if (current) current = *current + 1;
}

// Stops at 0, and does nothing when no entry is current.
void FakeMusicService::skipToPreviousEntry() {
    record("previous", "previous");
    if (current && *current > 0) current = *current - 1;
}

void FakeMusicService::setShuffleMode(ShuffleMode mode) {
    record("setShuffleMode", "setShuffleMode");
    playerState.shuffleMode = mode;
}

void FakeMusicService::setRepeatMode(RepeatMode mode) {
    record("setRepeatMode", "setRepeatMode");
    playerState.repeatMode = mode;
}

// Returns the mode as it was before the change and stores what next makes of it. The callback gets
// the old mode, which may be empty.
std::optional<ShuffleMode> FakeMusicService::changeShuffleMode(
    const std::function<ShuffleMode(std::optional<ShuffleMode>)>& next) {
    record("changeShuffleMode", "changeShuffleMode");
    auto mode = playerState.shuffleMode;
    playerState.shuffleMode = next(mode);
    return mode;
}

std::optional<RepeatMode> FakeMusicService::changeRepeatMode(
    const std::function<RepeatMode(std::optional<RepeatMode>)>& next) {
    record("changeRepeatMode", "changeRepeatMode");
    auto mode = playerState.repeatMode;
    playerState.repeatMode = next(mode);
    return mode;
}

// Replaces the queue with one entry whose id is "q-" plus the song id, and leaves nothing current
// until play is called.
void FakeMusicService::setQueue(const Song& song) {
    record("setQueue song " + song.id, "setQueue");
    entries = {{"q-" + song.id, song.title, song.artistName, song.id, song.albumTitle}};
    current.reset();
}

// Empties the queue and current index without adding any album tracks. The Playlist overload below
// behaves the same way.
void FakeMusicService::setQueue(const Album& album) {
    record("setQueue album " + album.id, "setQueue");
    entries.clear();
    current.reset();
}

void FakeMusicService::setQueue(const Playlist& playlist) {
    record("setQueue playlist " + playlist.id, "setQueue");
    entries.clear();
    current.reset();
}

// Unlike setQueue, makes the single entry current right away and marks the player as playing.
void FakeMusicService::setQueueAndPlay(const Song& song) {
    record("setQueueAndPlay song " + song.id, "setQueueAndPlay");
    entries = {{"q-" + song.id, song.title, song.artistName, song.id, song.albumTitle}};
    current = 0;
    playerState.playbackStatus = PlaybackStatus::playing;
}

void FakeMusicService::setQueueAndPlay(const Album& album) {
    record("setQueueAndPlay album " + album.id, "setQueueAndPlay");
    entries.clear();
    current.reset();
    playerState.playbackStatus = PlaybackStatus::playing;
}

void FakeMusicService::setQueueAndPlay(const Playlist& playlist) {
    record("setQueueAndPlay playlist " + playlist.id, "setQueueAndPlay");
    entries.clear();
    current.reset();
    playerState.playbackStatus = PlaybackStatus::playing;
}

std::vector<Song> FakeMusicService::librarySongs(std::int64_t limit) {
    record("librarySongs " + std::to_string(limit), "librarySongs");
    return first(songs, limit);
}

std::vector<Album> FakeMusicService::libraryAlbums(std::int64_t limit) {
    record("libraryAlbums " + std::to_string(limit), "libraryAlbums");
    return first(albums, limit);
}

std::vector<Playlist> FakeMusicService::libraryPlaylists(std::int64_t limit) {
    record("libraryPlaylists " + std::to_string(limit), "libraryPlaylists");
    return first(playlists, limit);
}

// title and artist only shape the logged call text, with "any" when there is no artist. The first
// stored song that matches accepts is returned.
std::optional<Song> FakeMusicService::librarySong(const std::string& title, const std::optional<std::string>& artist,
                                                  const SongFilter& matches) {
    record("librarySong " + title + " " + artist.value_or("any"), "librarySong");
    for (const auto& song : songs)
        if (matches(song)) return song;
    return std::nullopt;
}

// The filter runs before the limit, so the limit counts accepted albums and not all albums.
std::vector<Album> FakeMusicService::libraryAlbums(std::int64_t limit, const AlbumFilter& accepts) {
    record("libraryAlbums " + std::to_string(limit) + " filtered", "libraryAlbums");
    std::vector<Album> taken;
    std::copy_if(albums.begin(), albums.end(), std::back_inserter(taken),
                 [&](const Album& album) { return accepts(album.title, album.artistName); });
    return first(taken, limit);
}

std::vector<Playlist> FakeMusicService::libraryPlaylists(std::int64_t limit, const PlaylistFilter& accepts) {
    record("libraryPlaylists " + std::to_string(limit) + " filtered", "libraryPlaylists");
    std::vector<Playlist> taken;
    std::copy_if(playlists.begin(), playlists.end(), std::back_inserter(taken), accepts);
    return first(taken, limit);
}

// Logged under its own text, but it fails under the "libraryPlaylists" operation, so one
// configured failure breaks both lookups.
std::optional<Playlist> FakeMusicService::playlistWithIdentifier(const std::string& identifier) {
    record("playlistWithIdentifier " + identifier, "libraryPlaylists");
    for (const auto& playlist : playlists)
        if (playlist.id == identifier) return playlist;
    return std::nullopt;
}

std::vector<Song> FakeMusicService::playlistTracks(const Playlist& playlist) {
    // The operation includes the playlist id, so a failure can target a single playlist, e.g.
    // "playlistTracks p1".
    record("playlistTracks " + playlist.id, "playlistTracks " + playlist.id);
    auto found = tracksByPlaylist.find(playlist.id);
    return found == tracksByPlaylist.end() ? std::vector<Song>{} : found->second;
}

// term appears only in the log. The stored catalog list comes back limited, whatever the search
// term.
std::vector<Song> FakeMusicService::catalogSongs(const std::string& term, std::int64_t limit) {
    record("catalogSongs " + term + " " + std::to_string(limit), "catalogSongs");
    return first(catalogSongList, limit);
}

std::vector<Album> FakeMusicService::catalogAlbums(const std::string& term, std::int64_t limit) {
    record("catalogAlbums " + term + " " + std::to_string(limit), "catalogAlbums");
    return first(catalogAlbumList, limit);
}

}  // namespace brimlet::testing
