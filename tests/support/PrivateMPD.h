#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

#include "Platform/Music/MPDConnection.h"
#include "support/TemporaryDirectory.h"

namespace brimlet::testing {

// An MPD of the test's own, listening on a Unix socket in a temporary folder,
// over a music folder of two-second tracks (or damaged ones) tagged as the
// test names them; it
// is stopped and its folder removed when the object goes. For the scenes the
// shared test services' MPD cannot hold: a shorter longest queue, a library
// of hundreds of songs, songs that leave the database or whose files go,
// clients with fewer permissions, a restart. It keeps a state file, so a
// restart restores the queue and playback as MPD does. Needs mpd and sox, as
// the test services do.
class PrivateMPD {
public:
    // A track's audio: the two-second tone, or a FLAC file whose header,
    // stream information and tags are whole and whose audio frames are
    // garbage (a broken copy), which MPD lists and names the format of but
    // finds nothing to play in: a small one, or one of over 5 MB, which MPD
    // takes a while to give up on.
    enum class Audio { tone, damaged, largeDamaged };

    struct Track {
        std::string path;   // under the music folder, ending ".flac"
        std::string title;  // empty: the file carries no title tag
        std::string artist;
        std::string album;
        int number = 0;
        Audio audio = Audio::tone;
    };

    struct Settings {
        std::optional<unsigned> longestQueue = std::nullopt;  // max_playlist_length
        // local_permissions: what a client of the socket may do without a
        // password ("read,add" lets it add songs but not control playback).
        // connect() and adminHost() then give every permission.
        std::optional<std::string> clientPermissions = std::nullopt;
    };

    // Starts MPD and waits until its database holds every track. Throws
    // std::runtime_error when MPD cannot start.
    PrivateMPD(const std::vector<Track>& tracks, const Settings& settings);
    explicit PrivateMPD(const std::vector<Track>& tracks);
    ~PrivateMPD();
    PrivateMPD(const PrivateMPD&) = delete;
    PrivateMPD& operator=(const PrivateMPD&) = delete;

    // The socket's path, which serves as the host of a connection.
    const std::string& socketPath() const { return socket_; }
    // A connection with every permission.
    MPDConnection connect() const;
    // The host of a connection with every permission ("password@socket").
    std::string adminHost() const;

    // Writes a stored playlist of these URIs into MPD's playlist folder.
    void writePlaylist(const std::string& name, const std::vector<std::string>& uris) const;
    void removePlaylist(const std::string& name) const;
    // Removes a track's file and waits until MPD's database no longer holds it.
    void removeTrack(const std::string& path) const;
    // Removes a track's file only: MPD still lists the song, and fails to
    // open it.
    void removeTrackFile(const std::string& path) const;
    // Where a track's file is on disk.
    std::string trackPath(const std::string& path) const;
    // Stops MPD (which saves its state) and starts it again, returning once
    // it listens: it restores the queue and playback with new entry ids.
    void restart();

private:
    void writeTracks(const std::vector<Track>& tracks) const;
    void start();
    void updateDatabase() const;
    void stop();

    TemporaryDirectory folder_;
    std::string socket_;
    std::optional<std::string> password_;
    pid_t pid_ = 0;
};

}  // namespace brimlet::testing
