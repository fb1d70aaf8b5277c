#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "Platform/Music/MusicPlayerError.h"

namespace brimlet {

class MPDConnection;
class MPDServerWatch;

// The songs that are to take the place of MPD's queue, by their URIs in
// order: songs of the database, or the entries of a stored playlist as it
// is when the addition is made (of which MPD takes only those it can play,
// as its own load does).
class MPDQueueAddition {
public:
    // The entries an append made, and what is not known of them.
    struct Added {
        std::vector<unsigned> ids;      // the entries MPD made, by the ids it gave them, in order
        std::vector<std::string> uris;  // their songs
        // The songs of the command list whose answer was lost with the
        // connection: MPD may have added them (or the first few of them, up
        // to one it refused) as entries whose ids were never read.
        std::vector<std::string> unanswered;
        // The mark that list sent to the watch first; empty when it sent
        // none.
        std::string unansweredMark;
    };

    static MPDQueueAddition songs(std::vector<std::string> uris);
    // Reads the playlist's entries. Raises MusicPlayerError, such as "No such
    // playlist".
    static MPDQueueAddition playlist(const MPDConnection& connection, const std::string& name);

    // Appends the songs after the queue's entries, one command each, noting
    // each entry MPD makes in `added` as its answer comes. Each command list
    // begins by sending a new mark of the watch's, so that whether MPD ran a
    // list whose answer was lost can be told. A song MPD refuses is raised as
    // MusicPlayerError (what went in before it stays); of a playlist, a song
    // that is not in the database or has a scheme MPD does not know is left
    // out. Raises MusicPlayerError when the connection fails.
    void append(const MPDConnection& connection, MPDServerWatch& watch, Added& added) const;
    // How many songs they are.
    std::size_t length() const { return uris_.size(); }
    // The error when appending them added no song.
    MusicPlayerError nothingToPlay() const;

private:
    std::vector<std::string> uris_;
    bool fromPlaylist_ = false;
};

}  // namespace brimlet
