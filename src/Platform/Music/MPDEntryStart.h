#pragma once

#include <optional>
#include <string>

struct mpd_status;

namespace brimlet {

// The start of one queue entry, as MPD's statuses read one after another
// show it. MPD answers a start, and shows the entry playing with its audio
// format read from the file's header, before its decoder has found anything
// to play: a file whose header is whole and whose audio is damaged shows so
// for a moment, and then MPD stops, goes on to the next entry, or (repeating
// that one song) begins it again and again.
//
// So a song counts as playing only once MPD shows time played in it: its
// elapsed time moving on from one reading to the next (the first reading
// after a start may still hold where the song before it was), or a bit rate,
// which MPD names once it has played a part of the song that its decoder read
// (a decoder of some formats names none). The start has failed when MPD
// reports an error, stops, is paused or plays another entry before that, or
// begins the song anew: MPD announces each start of a song as a change of its
// player, a start bringing one or two such announcements and a song begun
// again one each time, so more than a few readings with one mean MPD is
// beginning it again and again. Until one of these, the song is still
// starting.
class MPDEntryStart {
public:
    enum class Outcome { starting, playing, failed };

    explicit MPDEntryStart(unsigned id) : id_(id) {}

    // Takes the next status read after the start, and whether MPD announced
    // a change of its player since the status before it; answers how the
    // start stands by now.
    Outcome read(const mpd_status* status, bool playerChanged);
    // Why the start failed, once it has.
    const std::string& failure() const { return failure_; }

    // Readings with a change of the player announced, past which a song that
    // has not played counts as begun again: a start's own, and one to spare
    // for a busy machine.
    static constexpr unsigned startAnnouncements = 3;

private:
    Outcome fail(std::string reason);

    unsigned id_;
    std::optional<unsigned> elapsedMilliseconds_;  // at the reading before
    unsigned announcements_ = 0;
    std::string failure_;
};

}  // namespace brimlet
