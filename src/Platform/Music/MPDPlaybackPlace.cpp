/*
 * Captures where MPD's player is (playing or paused, current song id and elapsed time), starts a
 * queue entry and waits until it plays or fails, and puts a captured place back. startEntry sends
 * status, playid and status in one command list. It hands the status from before the start to the
 * caller through `before`, then polls status and player announcements through MPDEntryStart until
 * the start resolves. restore sends the commands that return the player to a captured place, such
 * as that `before`.
 */
#include "Platform/Music/MPDPlaybackPlace.h"

#include <mpd/client.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "Platform/Music/MPDConnection.h"
#include "Platform/Music/MPDEntryStart.h"
#include "Platform/Music/MusicPlayerError.h"

namespace brimlet {
namespace {

struct PlaceStatusDeleter {
    void operator()(mpd_status* status) const { mpd_status_free(status); }
};
using PlaceStatus = std::unique_ptr<mpd_status, PlaceStatusDeleter>;

// The unique_ptr frees the status on every path, including when check throws.
PlaceStatus receivePlaceStatus(const MPDConnection& connection) {
    PlaceStatus status(mpd_recv_status(connection.get()));
    connection.check(status != nullptr);
    return status;
}

PlaceStatus askPlaceStatus(const MPDConnection& connection) {
    connection.check(mpd_send_status(connection.get()));
    PlaceStatus status = receivePlaceStatus(connection);
    // Ends the status response so the connection can take its next command.
    connection.finishResponse();
    return status;
}

MusicPlayerError cannotPlay(long code, const std::string& reason) {
    return MusicPlayerError(code, "MPD cannot play the song: " + reason);
}

// Whether MPD announced a change of its player since this connection last
// asked (or since it opened): MPD keeps a connection's announcements until
// its next idle, which the noidle right after it ends at once.
bool playerChanged(const MPDConnection& connection) {
    mpd_connection* c = connection.get();
    connection.check(mpd_send_idle_mask(c, MPD_IDLE_PLAYER));
    connection.check(mpd_send_noidle(c));
    const bool changed = (mpd_recv_idle(c, false) & MPD_IDLE_PLAYER) != 0;
    connection.finishResponse();
    return changed;
}

// Reads MPD's status again until the start has played or failed. A song
// still starting after a few seconds (a slow stream) counts as playing.
void awaitStart(const MPDConnection& connection, MPDEntryStart& start, MPDEntryStart::Outcome outcome) {
    using Clock = std::chrono::steady_clock;
    // With the 10 ms sleep, this allows about 500 polls at most.
    const auto giveUp = Clock::now() + std::chrono::seconds(5);
    while (outcome == MPDEntryStart::Outcome::starting && Clock::now() < giveUp) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        const bool changed = playerChanged(connection);
        outcome = start.read(askPlaceStatus(connection).get(), changed);
    }
    // A failure seen only in the status carries no code from MPD, so it is reported under
    // MPD_SERVER_ERROR_SYSTEM.
    if (outcome == MPDEntryStart::Outcome::failed) throw cannotPlay(MPD_SERVER_ERROR_SYSTEM, start.failure());
}

}  // namespace

MPDPlaybackPlace::MPDPlaybackPlace(const mpd_status* status)
    : playing_(mpd_status_get_state(status) == MPD_STATE_PLAY),
      paused_(mpd_status_get_state(status) == MPD_STATE_PAUSE),
      elapsedMilliseconds_(mpd_status_get_elapsed_ms(status)) {
    // A negative id means no current song, and currentID_ stays empty.
    if (int id = mpd_status_get_song_id(status); id >= 0) currentID_ = static_cast<unsigned>(id);
}

void MPDPlaybackPlace::startEntry(const MPDConnection& connection, unsigned id, std::optional<MPDPlaybackPlace>& before) {
    mpd_connection* c = connection.get();
    // Passing true makes MPD separate the responses, and mpd_response_next steps from one to the
    // next.
    connection.check(mpd_command_list_begin(c, true));
    connection.check(mpd_send_status(c));
    connection.check(mpd_send_play_id(c, id));
    connection.check(mpd_send_status(c));
    connection.check(mpd_command_list_end(c));
    // The caller's place is taken before the play's result is checked, so `before` is filled even
    // when the play is refused.
    before.emplace(receivePlaceStatus(connection).get());
    connection.check(mpd_response_next(c));
    try {
        // This response belongs to playid. A refusal that leaves the connection usable becomes
        // cannotPlay with MPD's code and message, and any other error is rethrown unchanged.
        connection.check(mpd_response_next(c));
    } catch (const MusicPlayerError& refused) {
        if (!connection.usable()) throw;
        throw cannotPlay(refused.code(), refused.localizedDescription());
    }
    PlaceStatus after = receivePlaceStatus(connection);
    connection.finishResponse();
    // The announcements of the start itself are passed over.
    playerChanged(connection);
    MPDEntryStart start(id);
    awaitStart(connection, start, start.read(after.get(), false));
}

void MPDPlaybackPlace::restore(const MPDConnection& connection) const {
    mpd_connection* c = connection.get();
    // Milliseconds become float seconds; for example, 83250 becomes 83.25.
    const float seconds = static_cast<float>(elapsedMilliseconds_) / 1000.0f;
    try {
        // With false, the whole list stops at the first failing command.
        connection.check(mpd_command_list_begin(c, false));
        if (!currentID_) {
            connection.check(mpd_send_stop(c));
        } else if (playing_) {
            // Seeks to the saved time, then resumes playback.
            connection.check(mpd_send_seek_id_float(c, *currentID_, seconds));
            connection.check(mpd_send_pause(c, false));
        } else if (paused_) {
            // A seek keeps a paused player paused; a stopped one it starts.
            connection.check(mpd_send_pause(c, true));
            connection.check(mpd_send_seek_id_float(c, *currentID_, seconds));
            connection.check(mpd_send_pause(c, true));
        } else {
            // The seek to 0 makes the song current again, and because a seek starts a stopped
            // player, the stop follows it.
            connection.check(mpd_send_seek_id(c, *currentID_, 0));
            connection.check(mpd_send_stop(c));
        }
        connection.check(mpd_command_list_end(c));
        connection.finishResponse();
    } catch (const MusicPlayerError& error) {
        // NO_EXIST means the saved song id is no longer in the queue, so the player is only
        // stopped. Other errors, or a broken connection, propagate.
        if (!connection.usable() || error.code() != MPD_SERVER_ERROR_NO_EXIST) throw;
        connection.check(mpd_run_stop(c));
    }
}

}  // namespace brimlet
