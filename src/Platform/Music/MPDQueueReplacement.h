#pragma once

#include <optional>
#include <vector>

#include "Platform/Music/MPDPlaybackPlace.h"
#include "Platform/Music/MPDQueueAddition.h"
#include "Platform/Music/MPDQueueSnapshot.h"
#include "Platform/Music/MPDServerWatch.h"

namespace brimlet {

class MPDConnection;

// Puts songs (one song, an album's, a stored playlist's) in place of MPD's
// queue and plays the first of them, or leaves the player stopped, so that a
// failure leaves the queue, its current entry and playback as they were, and
// a success plays what it put in.
//
// A "clear" cannot be undone, and MPD keeps what went in before a refused add,
// so the new songs are appended after the old entries, each noted by the id
// MPD gives it. The first new entry is then started by its id (once MPD has
// shown it can open its song), in the same command list as a reading of where
// playback was; only once it plays do the old entries go, by their ids, so
// that an entry that another client added meanwhile, or that consume took,
// changes nothing.
//
// On a failure before that, the change is undone: playback goes back to where
// it was (the same entry, playing or paused at the same second, or stopped),
// and the entries this call added go by their ids; another client's entries
// stay. Where the connection failed, this happens over a new one, but only
// when a watch connection held since the start shows that MPD has not
// restarted: a restarted MPD restores its queue with new ids, and then nothing
// is taken off. Where an add's answer was lost with the connection, whether
// MPD ran its command list at all is told by the mark the list sent to the
// watch first: a list MPD never ran added nothing, and the entries of one it
// ran are found by their songs as a run of entries no one else claims (MPD
// runs a command list whole), and taken off only when that run is the one
// such run. Where either cannot be told, none of them is taken off, and the
// error says so. Once the first new entry plays, a failure to take off the old
// entries is finished over a new connection. What cannot be undone or finished
// is raised in words that say what the queue and playback may now hold.
//
// When the old entries and the new songs together are more than the queue
// holds but the new songs alone fit, the queue is cleared and the songs
// added; should that fail too, the old queue is put back from its songs'
// URIs (with new entry ids), and the first failure is the one raised.
class MPDQueueReplacement {
public:
    enum class Start { playing, stopped };

    // Raises MusicPlayerError: first, before the queue is touched, when MPD
    // does not permit the commands this takes; then MPD's own error, such as
    // "No such song", "Playlist is too large" (more songs than the queue
    // holds), "MPD cannot open the song …" or "MPD cannot play the song: …",
    // or the addition's "nothing to play" error.
    static void replace(const MPDConnection& connection, const MPDQueueAddition& addition, Start start);

private:
    MPDQueueReplacement(const MPDConnection& connection, const MPDQueueAddition& addition, Start start);

    void run();
    void append(const MPDConnection& connection);
    void start(const MPDConnection& connection);
    void undo(const MusicPlayerError& failure);
    std::optional<bool> unansweredListRan();
    std::vector<unsigned> entriesAdded(const MPDQueueSnapshot& now, std::optional<bool> lostListRan,
                                       bool& someUnknown) const;
    void replaceByClearing(const MPDConnection& connection);
    void takeOffOldEntries();
    MusicPlayerError leftAsIs(const MusicPlayerError& failure, const std::string& what) const;

    const MPDConnection& connection_;
    const MPDQueueAddition& addition_;
    Start start_;
    MPDServerWatch watch_;
    const MPDQueueSnapshot old_;
    MPDQueueAddition::Added added_;
    std::optional<MPDPlaybackPlace> moved_;  // where playback was, once this call may have moved it
};

}  // namespace brimlet
