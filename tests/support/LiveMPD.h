#pragma once

#include <string>

namespace brimlet::testing {

// The music player daemon the test services started (MPD_HOST, MPD_PORT),
// for tests that run against it: three songs "First Tone", "Second Tone" and
// "Third Tone" by "Test Artist" on "Test Album".
class LiveMPD {
public:
    static bool available();
    // Empties the queue, stops playback, turns random, repeat and single off
    // and removes the playlists that tests stored.
    static void reset();
    // Stores the current queue as a playlist (name starting "brimlet-test").
    static void saveQueueAs(const std::string& playlist);
    // Stops playback, keeping the current song.
    static void stop();
};

}  // namespace brimlet::testing
