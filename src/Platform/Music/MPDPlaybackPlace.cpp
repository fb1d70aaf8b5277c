#include "Platform/Music/MPDPlaybackPlace.h"

#include <mpd/client.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "Platform/Music/MPDConnection.h"
#include "Platform/Music/MusicPlayerError.h"

namespace brimlet {
namespace {

struct PlaceStatusDeleter {
    void operator()(mpd_status* status) const { mpd_status_free(status); }
};
using PlaceStatus = std::unique_ptr<mpd_status, PlaceStatusDeleter>;

PlaceStatus receivePlaceStatus(const MPDConnection& connection) {
    PlaceStatus status(mpd_recv_status(connection.get()));
    connection.check(status != nullptr);
    return status;
}

MusicPlayerError cannotPlay(long code, const std::string& reason) {
    return MusicPlayerError(code, "MPD cannot play the song: " + reason);
}

// What a status read after a start says about it: nothing when the entry
// plays, MPD's reason otherwise. A song MPD cannot open shows as an error, or
// as another entry playing (MPD went on to the next one).
std::optional<std::string> startFailure(const mpd_status* status, unsigned id) {
    if (const char* error = mpd_status_get_error(status)) return std::string(error);
    if (mpd_status_get_state(status) != MPD_STATE_PLAY || mpd_status_get_song_id(status) != static_cast<int>(id))
        return std::string("it did not start");
    return std::nullopt;
}

// MPD names the audio format of the playing song once its decoder has begun.
bool decoderStarting(const mpd_status* status, unsigned id) {
    return !startFailure(status, id) && mpd_status_get_audio_format(status) == nullptr;
}

// MPD mostly answers a start once the song's decoder has begun or failed, but
// not when its player was stopped, nor when the start meets the end of the
// song playing: the decoder may then still be opening the song. Until it has
// begun or failed, the status is read again; a song still opening after a few
// seconds (a slow stream) counts as started.
PlaceStatus settledStatus(const MPDConnection& connection, PlaceStatus status, unsigned id) {
    using Clock = std::chrono::steady_clock;
    const auto giveUp = Clock::now() + std::chrono::seconds(5);
    while (decoderStarting(status.get(), id) && Clock::now() < giveUp) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        connection.check(mpd_send_status(connection.get()));
        status = receivePlaceStatus(connection);
        connection.finishResponse();
    }
    return status;
}

}  // namespace

MPDPlaybackPlace::MPDPlaybackPlace(const mpd_status* status)
    : playing_(mpd_status_get_state(status) == MPD_STATE_PLAY),
      paused_(mpd_status_get_state(status) == MPD_STATE_PAUSE),
      elapsedMilliseconds_(mpd_status_get_elapsed_ms(status)) {
    if (int id = mpd_status_get_song_id(status); id >= 0) currentID_ = static_cast<unsigned>(id);
}

void MPDPlaybackPlace::startEntry(const MPDConnection& connection, unsigned id, std::optional<MPDPlaybackPlace>& before) {
    mpd_connection* c = connection.get();
    connection.check(mpd_command_list_begin(c, true));
    connection.check(mpd_send_status(c));
    connection.check(mpd_send_play_id(c, id));
    connection.check(mpd_send_status(c));
    connection.check(mpd_command_list_end(c));
    before.emplace(receivePlaceStatus(connection).get());
    connection.check(mpd_response_next(c));
    try {
        connection.check(mpd_response_next(c));
    } catch (const MusicPlayerError& refused) {
        if (!connection.usable()) throw;
        throw cannotPlay(refused.code(), refused.localizedDescription());
    }
    PlaceStatus after = receivePlaceStatus(connection);
    connection.finishResponse();
    after = settledStatus(connection, std::move(after), id);
    if (auto failure = startFailure(after.get(), id)) throw cannotPlay(MPD_SERVER_ERROR_SYSTEM, *failure);
}

void MPDPlaybackPlace::restore(const MPDConnection& connection) const {
    mpd_connection* c = connection.get();
    const float seconds = static_cast<float>(elapsedMilliseconds_) / 1000.0f;
    try {
        connection.check(mpd_command_list_begin(c, false));
        if (!currentID_) {
            connection.check(mpd_send_stop(c));
        } else if (playing_) {
            connection.check(mpd_send_seek_id_float(c, *currentID_, seconds));
            connection.check(mpd_send_pause(c, false));
        } else if (paused_) {
            // A seek keeps a paused player paused; a stopped one it starts.
            connection.check(mpd_send_pause(c, true));
            connection.check(mpd_send_seek_id_float(c, *currentID_, seconds));
            connection.check(mpd_send_pause(c, true));
        } else {
            connection.check(mpd_send_seek_id(c, *currentID_, 0));
            connection.check(mpd_send_stop(c));
        }
        connection.check(mpd_command_list_end(c));
        connection.finishResponse();
    } catch (const MusicPlayerError& error) {
        if (!connection.usable() || error.code() != MPD_SERVER_ERROR_NO_EXIST) throw;
        connection.check(mpd_run_stop(c));
    }
}

}  // namespace brimlet
