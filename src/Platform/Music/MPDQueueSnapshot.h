#pragma once

#include <string>
#include <vector>

#include "Platform/Music/MPDPlaybackPlace.h"

namespace brimlet {

class MPDConnection;

// MPD's queue at one moment: its entries (their ids and songs) and where and
// how it was playing. Enough to tell the entries added after it from its own,
// and to put it back.
class MPDQueueSnapshot {
public:
    // Reads the status and the entries in one command list, so both describe
    // the same moment. Raises MusicPlayerError.
    explicit MPDQueueSnapshot(const MPDConnection& connection);

    const std::vector<unsigned>& ids() const { return ids_; }
    const std::vector<std::string>& uris() const { return uris_; }  // the entries' songs, as `ids`
    bool holds(unsigned id) const;
    const MPDPlaybackPlace& place() const { return place_; }

    // Puts the queue back from its songs' URIs in place of whatever it holds
    // now, with new entry ids: a song MPD refuses to add again is left out;
    // the current entry plays (or stays paused) at the second it was at, when
    // the player was not stopped and its song went back in. Raises
    // MusicPlayerError.
    void putBack(const MPDConnection& connection) const;

private:
    std::vector<unsigned> ids_;
    std::vector<std::string> uris_;
    MPDPlaybackPlace place_;
    int position_ = -1;
    unsigned elapsedSeconds_ = 0;
    bool playing_ = false;
    bool paused_ = false;
};

}  // namespace brimlet
