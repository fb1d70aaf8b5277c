#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "Platform/Music/Album.h"
#include "Platform/Music/MusicPlayerState.h"
#include "Platform/Music/MusicQueue.h"
#include "Platform/Music/Playlist.h"
#include "Platform/Music/RepeatMode.h"
#include "Platform/Music/ShuffleMode.h"
#include "Platform/Music/Song.h"

namespace brimlet {

// The music player, the user's library and the store catalog, as the music
// tools use them. Every call may block on the player (each bounded by a
// time-out) and raises MusicPlayerError when it fails.
class MusicService {
public:
    virtual ~MusicService() = default;

    // The player.
    virtual MusicQueue queue() = 0;
    virtual MusicPlayerState state() = 0;
    // Resumes or starts playback; with nothing in the queue, raises
    // "Nothing to play: the queue is empty".
    virtual void play() = 0;
    // Plays the given entry of the queue: the current entry resumes where it
    // is (or goes on playing), any other entry starts from its beginning, and
    // counts as started once the player shows it playing. An entry whose song
    // the player cannot open or play is raised as such, with playback put
    // back where it was.
    virtual void play(const MusicQueueEntry& entry) = 0;
    virtual void pause() = 0;
    virtual void skipToNextEntry() = 0;
    virtual void skipToPreviousEntry() = 0;
    virtual void setShuffleMode(ShuffleMode mode) = 0;
    virtual void setRepeatMode(RepeatMode mode) = 0;
    // Set the mode that `next` gives for the one the player reports (none when
    // it reports none), with no other call of this service between the
    // reading and the setting, and answer the mode read: calls at once each
    // see what the one before them left.
    virtual std::optional<ShuffleMode> changeShuffleMode(const std::function<ShuffleMode(std::optional<ShuffleMode>)>& next) = 0;
    virtual std::optional<RepeatMode> changeRepeatMode(const std::function<RepeatMode(std::optional<RepeatMode>)>& next) = 0;
    // Replace the whole queue with one song, album or playlist, from its start;
    // playback starts only with play(). Songs that the player cannot hold
    // all, that it refuses (a song gone from the library meanwhile), or a
    // playlist that would leave the queue without a song, are refused with
    // the queue and the player left as they were.
    virtual void setQueue(const Song& song) = 0;
    virtual void setQueue(const Album& album) = 0;
    virtual void setQueue(const Playlist& playlist) = 0;
    // Replace the whole queue as setQueue does and play its first song. A
    // failure (the player cannot open or play that song, the connection
    // fails) leaves the queue, its current entry and playback as they were,
    // playing at the same place; where that cannot be done, the error says
    // what the player may now hold. A success plays the first new entry,
    // whatever another client of the player queued meanwhile.
    virtual void setQueueAndPlay(const Song& song) = 0;
    virtual void setQueueAndPlay(const Album& album) = 0;
    virtual void setQueueAndPlay(const Playlist& playlist) = 0;

    // The library, in the library's own order, at most `limit` items (none for
    // a limit of zero or below).
    virtual std::vector<Song> librarySongs(std::int64_t limit) = 0;
    virtual std::vector<Album> libraryAlbums(std::int64_t limit) = 0;
    virtual std::vector<Playlist> libraryPlaylists(std::int64_t limit) = 0;

    // Searches of the whole library. A song is looked for among those whose
    // title holds `title` and, when an artist is given, whose artist holds it,
    // letter case aside (the service may narrow its search by these, by its
    // own comparison); `matches` decides. The first song it takes, or none.
    using SongFilter = std::function<bool(const Song&)>;
    virtual std::optional<Song> librarySong(const std::string& title, const std::optional<std::string>& artist,
                                            const SongFilter& matches) = 0;
    // The first `limit` albums (playlists) of the library that `accepts`
    // takes by their title and artist (by the playlist), in the library's
    // order; only those are loaded.
    using AlbumFilter = std::function<bool(const std::string& title, const std::string& artistName)>;
    using PlaylistFilter = std::function<bool(const Playlist&)>;
    virtual std::vector<Album> libraryAlbums(std::int64_t limit, const AlbumFilter& accepts) = 0;
    virtual std::vector<Playlist> libraryPlaylists(std::int64_t limit, const PlaylistFilter& accepts) = 0;
    virtual std::optional<Playlist> playlistWithIdentifier(const std::string& identifier) = 0;
    virtual std::vector<Song> playlistTracks(const Playlist& playlist) = 0;

    // The store catalog, searched by a term.
    virtual std::vector<Song> catalogSongs(const std::string& term, std::int64_t limit) = 0;
    virtual std::vector<Album> catalogAlbums(const std::string& term, std::int64_t limit) = 0;
};

}  // namespace brimlet
