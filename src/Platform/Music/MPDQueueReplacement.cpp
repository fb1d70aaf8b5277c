#include "Platform/Music/MPDQueueReplacement.h"

#include <mpd/client.h>

#include <climits>
#include <vector>

#include "Platform/Music/MPDConnection.h"
#include "Platform/Music/MPDStatus.h"
#include "Platform/Music/MusicPlayerError.h"

namespace brimlet {
namespace {

unsigned queueLength(const MPDConnection& connection) { return mpd_status_get_queue_length(MPDStatus(connection).get()); }

// The number of entries the stored playlist lists, songs missing from the
// database included.
unsigned playlistLength(const MPDConnection& connection, const std::string& name) {
    mpd_connection* c = connection.get();
    connection.check(mpd_send_list_playlist(c, name.c_str()));
    unsigned count = 0;
    while (mpd_pair* pair = mpd_recv_pair_named(c, "file")) {
        ++count;
        mpd_return_pair(c, pair);
    }
    connection.finishResponse();
    return count;
}

// Takes off the entries from `position` to the end, if there are any.
void dropEntriesFrom(const MPDConnection& connection, unsigned position) {
    if (queueLength(connection) > position)
        connection.check(mpd_run_delete_range(connection.get(), position, UINT_MAX));
}

// The old entries before the playlist go, and the player stops as a cleared
// queue would leave it, in one command list.
void dropEntriesBefore(const MPDConnection& connection, unsigned position) {
    if (position == 0) return;
    mpd_connection* c = connection.get();
    connection.check(mpd_command_list_begin(c, false));
    connection.check(mpd_send_stop(c));
    connection.check(mpd_send_delete_range(c, 0, position));
    connection.check(mpd_command_list_end(c));
    connection.finishResponse();
}

MusicPlayerError nothingToPlay(const MPDConnection& connection, const std::string& name) {
    if (playlistLength(connection, name) == 0) return MusicPlayerError(MPD_SERVER_ERROR_NO_EXIST, "Playlist is empty");
    return MusicPlayerError(MPD_SERVER_ERROR_NO_EXIST, "None of the playlist's songs is in the music library");
}

// What a queue put back needs: its songs, and where and how it was playing.
struct QueueSnapshot {
    std::vector<std::string> uris;
    int position = -1;
    unsigned elapsedSeconds = 0;
    mpd_state state = MPD_STATE_STOP;
};

QueueSnapshot queueSnapshot(const MPDConnection& connection) {
    QueueSnapshot snapshot;
    MPDStatus status(connection);
    snapshot.position = mpd_status_get_song_pos(status.get());
    snapshot.elapsedSeconds = mpd_status_get_elapsed_time(status.get());
    snapshot.state = mpd_status_get_state(status.get());
    mpd_connection* c = connection.get();
    connection.check(mpd_send_list_queue_meta(c));
    while (mpd_song* song = mpd_recv_song(c)) {
        snapshot.uris.emplace_back(mpd_song_get_uri(song));
        mpd_song_free(song);
    }
    connection.finishResponse();
    return snapshot;
}

void restoreQueue(const MPDConnection& connection, const QueueSnapshot& snapshot) {
    mpd_connection* c = connection.get();
    connection.check(mpd_command_list_begin(c, false));
    connection.check(mpd_send_clear(c));
    for (const auto& uri : snapshot.uris) connection.check(mpd_send_add(c, uri.c_str()));
    bool resumes = snapshot.position >= 0 && snapshot.state != MPD_STATE_STOP;
    if (resumes) connection.check(mpd_send_seek_pos(c, static_cast<unsigned>(snapshot.position), snapshot.elapsedSeconds));
    if (resumes && snapshot.state == MPD_STATE_PAUSE) connection.check(mpd_send_pause(c, true));
    connection.check(mpd_command_list_end(c));
    connection.finishResponse();
}

// Clears the queue and loads the playlist in one command list; when the load
// fails, the old queue is put back and the load's error raised.
void clearAndLoadPlaylist(const MPDConnection& connection, const std::string& name) {
    QueueSnapshot snapshot = queueSnapshot(connection);
    mpd_connection* c = connection.get();
    try {
        connection.check(mpd_command_list_begin(c, false));
        connection.check(mpd_send_clear(c));
        connection.check(mpd_send_load(c, name.c_str()));
        connection.check(mpd_command_list_end(c));
        connection.finishResponse();
        if (queueLength(connection) == 0) throw nothingToPlay(connection, name);
    } catch (const MusicPlayerError&) {
        restoreQueue(connection, snapshot);
        throw;
    }
}

}  // namespace

void MPDQueueReplacement::withPlaylist(const MPDConnection& connection, const std::string& name) {
    const unsigned kept = queueLength(connection);
    try {
        connection.check(mpd_run_load(connection.get(), name.c_str()));
    } catch (const MusicPlayerError& error) {
        const unsigned reached = queueLength(connection);
        dropEntriesFrom(connection, kept);
        bool fitsAlone = error.code() == MPD_SERVER_ERROR_PLAYLIST_MAX && kept > 0 && playlistLength(connection, name) <= reached;
        if (!fitsAlone) throw;
        clearAndLoadPlaylist(connection, name);
        return;
    }
    if (queueLength(connection) <= kept) throw nothingToPlay(connection, name);
    dropEntriesBefore(connection, kept);
}

}  // namespace brimlet
