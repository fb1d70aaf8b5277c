#pragma once

#include <chrono>
#include <functional>
#include <mutex>
#include <string>

#include "Platform/Music/MusicService.h"

namespace brimlet {

class MPDConnection;
class MPDQueueAddition;

// The music service over the music player daemon (MPD): the player is MPD's
// queue and playback, shuffle is its random mode, repeat its repeat and single
// modes, and the library its song database and stored playlists. There is no
// store catalog, so catalog searches find nothing. Searches go over the
// whole database: songs through MPD's own search (which compares case-folded
// substrings), albums and playlists by their names, which MPD lists whole. Each call opens its own
// connection, bounded by the time-out; nothing is kept between calls. Calls
// from several threads take turns, so an operation that reads the player and
// then acts on it (a skip while paused, a toggle) is not interleaved with
// another. No text of a call goes into a command unchecked (MPDCommandText):
// a name that holds a line break, carriage return or NUL is never sent.
//
// Identifiers: a queue entry is MPD's song id in the queue, a song its URI in
// the database, a playlist its name (whole, whatever bytes it holds:
// MPDNameIdentifier), an album "album:" + artist + ":" + title. Names and
// titles are text: a playlist's or file's name that is not UTF-8 has U+FFFD
// in place of what is not, and is found by that text again.
class MPDMusicService : public MusicService {
public:
    static constexpr std::chrono::milliseconds defaultTimeout{5000};

    // MPD_HOST and MPD_PORT (or localhost:6600).
    MPDMusicService();
    MPDMusicService(std::string host, unsigned port, std::chrono::milliseconds timeout = defaultTimeout);

    MusicQueue queue() override;
    MusicPlayerState state() override;
    void play() override;
    void play(const MusicQueueEntry& entry) override;
    void pause() override;
    void skipToNextEntry() override;
    void skipToPreviousEntry() override;
    void setShuffleMode(ShuffleMode mode) override;
    void setRepeatMode(RepeatMode mode) override;
    std::optional<ShuffleMode> changeShuffleMode(const std::function<ShuffleMode(std::optional<ShuffleMode>)>& next) override;
    std::optional<RepeatMode> changeRepeatMode(const std::function<RepeatMode(std::optional<RepeatMode>)>& next) override;
    void setQueue(const Song& song) override;
    void setQueue(const Album& album) override;
    void setQueue(const Playlist& playlist) override;
    void setQueueAndPlay(const Song& song) override;
    void setQueueAndPlay(const Album& album) override;
    void setQueueAndPlay(const Playlist& playlist) override;

    std::vector<Song> librarySongs(std::int64_t limit) override;
    std::vector<Album> libraryAlbums(std::int64_t limit) override;
    std::vector<Playlist> libraryPlaylists(std::int64_t limit) override;
    std::optional<Song> librarySong(const std::string& title, const std::optional<std::string>& artist,
                                    const SongFilter& matches) override;
    std::vector<Album> libraryAlbums(std::int64_t limit, const AlbumFilter& accepts) override;
    std::vector<Playlist> libraryPlaylists(std::int64_t limit, const PlaylistFilter& accepts) override;
    std::optional<Playlist> playlistWithIdentifier(const std::string& identifier) override;
    std::vector<Song> playlistTracks(const Playlist& playlist) override;

    std::vector<Song> catalogSongs(const std::string& term, std::int64_t limit) override;
    std::vector<Album> catalogAlbums(const std::string& term, std::int64_t limit) override;

private:
    MPDConnection connect() const;
    void skip(int direction);
    std::vector<std::string> albumURIs(const MPDConnection& connection, const Album& album) const;
    // Puts the songs in place of the queue, and plays the first or leaves the
    // player stopped.
    using QueueSongs = std::function<MPDQueueAddition(const MPDConnection&)>;
    void replaceQueue(const QueueSongs& songs, bool play);

    std::string host_;
    unsigned port_ = 0;
    std::chrono::milliseconds timeout_;
    std::mutex mutex_;
};

}  // namespace brimlet
