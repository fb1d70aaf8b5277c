#pragma once

#include <optional>

struct mpd_status;

namespace brimlet {

class MPDConnection;

// Where playback stood at one moment: the entry then current (by its id), and
// whether it played, was paused or was stopped, and at which second. A call
// that moved playback and then failed puts it back here.
class MPDPlaybackPlace {
public:
    // Nothing current, stopped.
    MPDPlaybackPlace() = default;
    explicit MPDPlaybackPlace(const mpd_status* status);

    // Plays the queue entry with this id, and returns once MPD shows time
    // played in it (MPDEntryStart), or once it is still starting after 5
    // seconds (a slow stream). `before` is set to the place playback was at
    // just before, read in the same command list as the start so that no
    // other client comes between them. Raises MusicPlayerError when the
    // connection fails, or, as "MPD cannot play the song: " and MPD's reason,
    // when MPD refuses the entry, or stops, goes on or begins the song again
    // before any of it played (its file cannot be opened or decoded): MPD
    // may then have moved on to another entry, and `before`, once set, is
    // where playback is to go back to.
    static void startEntry(const MPDConnection& connection, unsigned id, std::optional<MPDPlaybackPlace>& before);

    // Puts playback back here: the entry that was current plays, or stays
    // paused, at the second it was at, or is current and stopped; with no
    // entry current then, or that entry gone since, the player stops. Raises
    // MusicPlayerError.
    void restore(const MPDConnection& connection) const;

private:
    std::optional<unsigned> currentID_;
    bool playing_ = false;
    bool paused_ = false;
    unsigned elapsedMilliseconds_ = 0;
};

}  // namespace brimlet
