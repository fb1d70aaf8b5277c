#pragma once

#include <string>

namespace brimlet {

class MPDConnection;

// Puts a stored playlist in place of MPD's queue so that a failure leaves the
// queue and the player as they were. MPD's "load" appends, and a load it
// refuses part-way (a playlist longer than the queue may grow) keeps what it
// appended, while a "clear" before it cannot be undone. So the playlist is
// appended after the old entries, which go (and the player stops) only once
// it is in whole; a refused load takes the appended songs off again. When the
// old entries and the playlist together are too many but the playlist alone
// fits, the queue is cleared and loaded in one command list, and should that
// load fail as well, the old queue is put back from its songs' URIs, at the
// entry and time it was playing.
class MPDQueueReplacement {
public:
    // Raises MusicPlayerError: MPD's own error (such as "No such playlist" or
    // "Playlist is too large"), or, when the playlist would leave the queue
    // without a song, "Playlist is empty" or "None of the playlist's songs is
    // in the music library".
    static void withPlaylist(const MPDConnection& connection, const std::string& name);
};

}  // namespace brimlet
