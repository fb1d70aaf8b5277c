#pragma once

#include <string>
#include <vector>

namespace brimlet {

class MPDConnection;

// Puts songs, an album's or a stored playlist's, in place of MPD's queue so
// that a failure leaves the queue, its current entry and the player as they
// were. A "clear" cannot be undone, and MPD keeps what went in before a
// refused add (a song gone from the database meanwhile, a queue grown to its
// longest). So the new songs are appended after the old entries, which go
// (and the player stops) only once every song is in; they go by their ids, so
// an entry that consume took meanwhile shifts nothing. When an add is refused
// or the connection fails, the entries that came are taken off again (over a
// new connection where the old one failed). When the old entries and the new
// songs together are more than the queue holds but the new songs alone fit,
// the queue is cleared and the songs added; should that fail too, the old
// queue is put back from its songs' URIs (with new entry ids), and the first
// failure is the one raised.
class MPDQueueReplacement {
public:
    // Raises MusicPlayerError: MPD's own error, such as "No such song" or
    // "Playlist is too large" (more songs than the queue holds).
    static void withSongs(const MPDConnection& connection, const std::vector<std::string>& uris);
    // Raises MusicPlayerError: MPD's own error (such as "No such playlist" or
    // "Playlist is too large"), or, when the playlist would leave the queue
    // without a song, "Playlist is empty" or "None of the playlist's songs is
    // in the music library".
    static void withPlaylist(const MPDConnection& connection, const std::string& name);
};

}  // namespace brimlet
