#pragma once

#include <map>
#include <string>
#include <vector>

#include "Platform/Music/MusicService.h"

namespace brimlet::testing {

// An in-memory player, library and catalog. Records every call it receives
// (reads as "queue", "state"; actions as "play", "play <entry id>", "next",
// "setQueue song <id>", "setQueueAndPlay album <id>",
// requests with their limit as "librarySongs 100", searches as "librarySong
// <title> <artist or any>" and "libraryAlbums 1 filtered") and raises
// MusicPlayerError for the operations named in `failures`.
class FakeMusicService : public MusicService {
public:
    std::vector<MusicQueueEntry> entries;
    std::optional<size_t> current;
    MusicPlayerState playerState;
    std::vector<Song> songs;
    std::vector<Album> albums;
    std::vector<Playlist> playlists;
    std::map<std::string, std::vector<Song>> tracksByPlaylist;
    std::vector<Song> catalogSongList;
    std::vector<Album> catalogAlbumList;
    std::map<std::string, std::string> failures;  // operation -> message
    std::vector<std::string> calls;

    // Entries "e0".."eN" playing songs "s0".."sN" titled as given, artist "Artist <n>".
    void queueTitles(const std::vector<std::string>& titles);
    // Calls other than the reads "queue" and "state".
    std::vector<std::string> actions() const;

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
    void record(const std::string& call, const std::string& operation);
    template <typename T>
    static std::vector<T> first(const std::vector<T>& items, std::int64_t limit);
};

}  // namespace brimlet::testing
