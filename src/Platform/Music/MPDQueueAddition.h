#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "Platform/Music/MusicPlayerError.h"

namespace brimlet {

class MPDConnection;

// The songs that are to take the place of MPD's queue: songs of the database
// by their URIs, in order, or a stored playlist as MPD loads it (its songs
// that are not in the database left out).
class MPDQueueAddition {
public:
    static MPDQueueAddition songs(std::vector<std::string> uris);
    static MPDQueueAddition playlist(std::string name);

    // Appends them after the queue's entries. Raises MusicPlayerError; what
    // went in before a refused song stays.
    void append(const MPDConnection& connection) const;
    // How many songs they are; for a playlist the entries it lists, songs
    // missing from the database included.
    std::size_t length(const MPDConnection& connection) const;
    // The error when appending them added no song.
    MusicPlayerError nothingToPlay(const MPDConnection& connection) const;

private:
    std::vector<std::string> uris_;
    std::optional<std::string> playlist_;
};

}  // namespace brimlet
