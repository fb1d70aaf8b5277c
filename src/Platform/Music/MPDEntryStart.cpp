/*
 * Judges each status read after an entry was started: the entry is playing, still starting, or has
 * failed, and a failure keeps its reason. The checks run in a fixed order: MPD's error, the
 * player's state, the current song id, then signs of progress. A repeat of the start announcement
 * is counted last.
 */
#include "Platform/Music/MPDEntryStart.h"

#include <mpd/client.h>

namespace brimlet {

MPDEntryStart::Outcome MPDEntryStart::read(const mpd_status* status, bool playerChanged) {
    if (const char* error = mpd_status_get_error(status)) return fail(error);
    switch (mpd_status_get_state(status)) {
    case MPD_STATE_PLAY: break;
    case MPD_STATE_PAUSE: return fail("it was paused before any of it played");
    default: return fail("it stopped before any of it played");
    }
    if (mpd_status_get_song_id(status) != static_cast<int>(id_))
        return fail("MPD went on to another entry before any of it played");
    const unsigned elapsed = mpd_status_get_elapsed_ms(status);
    // The first reading only records the elapsed time. Example: readings of 0 then 0 are not
    // progress, while 0 then 240 is.
    const bool movedOn = elapsedMilliseconds_ && elapsed > *elapsedMilliseconds_;
    elapsedMilliseconds_ = elapsed;
    if (movedOn || mpd_status_get_kbit_rate(status) > 0) return Outcome::playing;
    // With startAnnouncements 3, the fourth reading that carries a player change, with nothing
    // played, fails the start.
    if (playerChanged && ++announcements_ > startAnnouncements)
        return fail("MPD began it again and again without playing any of it");
    return Outcome::starting;
}

MPDEntryStart::Outcome MPDEntryStart::fail(std::string reason) {
    failure_ = std::move(reason);
    return Outcome::failed;
}

}  // namespace brimlet
