/*
 * Records MPD's queue entries, by id and URI, together with the playback state, read in one
 * command list. It can later rebuild the queue from those URIs. putBack uses position_ and
 * elapsedSeconds_ to seek back to the old place once the songs are in again, shifting the position
 * by each refused song that stood before the current one.
 */
#include "Platform/Music/MPDQueueSnapshot.h"

#include <mpd/client.h>

#include <algorithm>

#include "Platform/Music/MPDCommandBatch.h"
#include "Platform/Music/MPDCommandText.h"
#include "Platform/Music/MPDConnection.h"
#include "Platform/Music/MusicPlayerError.h"

namespace brimlet {

MPDQueueSnapshot::MPDQueueSnapshot(const MPDConnection& connection) {
    mpd_connection* c = connection.get();
    connection.check(mpd_command_list_begin(c, true));
    connection.check(mpd_send_status(c));
    connection.check(mpd_send_list_queue_meta(c));
    connection.check(mpd_command_list_end(c));
    mpd_status* status = mpd_recv_status(c);
    connection.check(status != nullptr);
    place_ = MPDPlaybackPlace(status);
    position_ = mpd_status_get_song_pos(status);
    elapsedSeconds_ = mpd_status_get_elapsed_time(status);
    playing_ = mpd_status_get_state(status) == MPD_STATE_PLAY;
    paused_ = mpd_status_get_state(status) == MPD_STATE_PAUSE;
    mpd_status_free(status);
    // The status answer is done; this moves on to the song list that came in the same command
    // list.
    connection.check(mpd_response_next(c));
    while (mpd_song* song = mpd_recv_song(c)) {
        ids_.push_back(mpd_song_get_id(song));
        uris_.emplace_back(mpd_song_get_uri(song));
        mpd_song_free(song);
    }
    connection.finishResponse();
}

bool MPDQueueSnapshot::holds(unsigned id) const { return std::find(ids_.begin(), ids_.end(), id) != ids_.end(); }

void MPDQueueSnapshot::putBack(const MPDConnection& connection) const {
    mpd_connection* c = connection.get();
    for (const auto& uri : uris_) MPDCommandText::checked(uri);
    connection.check(mpd_run_clear(c));
    // position_ is -1 when no entry was current; it is clamped to 0 here, and the check after the
    // adds returns before any seek.
    const auto current = static_cast<std::size_t>(std::max(position_, 0));
    std::size_t leftOutBefore = 0;
    bool currentLeftOut = false;
    MPDCommandBatch::sendEach(
        connection, uris_.size(), [&](mpd_connection* to, std::size_t item) { return mpd_send_add(to, uris_[item].c_str()); },
        [&](std::size_t item, const MusicPlayerError&) {
            // Each refused song before the current one moves it up one place: with position_ 4 and
            // songs 1 and 2 refused, the seek goes to 4 − 2 = 2.
            if (item < current) ++leftOutBefore;
            if (item == current) currentLeftOut = true;
        });
    // With the player stopped, nothing current, or the current song refused, the rebuilt queue is
    // left stopped.
    if (position_ < 0 || !(playing_ || paused_) || currentLeftOut) return;
    connection.check(mpd_command_list_begin(c, false));
    connection.check(mpd_send_seek_pos(c, static_cast<unsigned>(current - leftOutBefore), elapsedSeconds_));
    // Sent in the same list as the seek, so the entry ends paused at the recorded second.
    if (paused_) connection.check(mpd_send_pause(c, true));
    connection.check(mpd_command_list_end(c));
    connection.finishResponse();
}

}  // namespace brimlet
