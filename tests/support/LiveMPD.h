#pragma once

#include <string>
#include <vector>

namespace brimlet::testing {

// The music player daemon the test services started (MPD_HOST, MPD_PORT),
// for tests that run against it: three songs "First Tone", "Second Tone" and
// "Third Tone" by "Test Artist" on "Test Album".
class LiveMPD {
public:
    static const std::string firstTone;  // the three songs' URIs
    static const std::string secondTone;
    static const std::string thirdTone;

    static bool available();
    // Empties the queue, stops playback, turns random, repeat, single and
    // consume off and removes the playlists that tests stored.
    static void reset();
    // Stores the current queue as a playlist (name starting "brimlet-test").
    static void saveQueueAs(const std::string& playlist);
    // Writes a stored playlist of these URIs (name starting "brimlet-test")
    // into MPD's playlist folder, as a person's own file would be: any length,
    // and songs that are not in the database.
    static void writePlaylist(const std::string& playlist, const std::vector<std::string>& uris);
    static void setConsume(bool consume);
    // Stops playback, keeping the current song.
    static void stop();
};

}  // namespace brimlet::testing
