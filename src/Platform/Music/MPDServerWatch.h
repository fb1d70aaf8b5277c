#pragma once

#include "Platform/Music/MPDConnection.h"

namespace brimlet {

// Tells whether MPD is still the server an operation began with. It holds a
// second connection of its own, idle from the start of the operation: MPD
// ends every connection when it stops, so a watch that still answers means
// MPD has not restarted meanwhile, and the entry ids the operation was given
// still name the same entries. A watch that the network lost counts as a
// restart: the operation then trusts no id it holds.
class MPDServerWatch {
public:
    // Opens the watch's connection to the server of `connection`. Raises
    // MusicPlayerError when it cannot.
    explicit MPDServerWatch(const MPDConnection& connection);

    // Whether the watch's connection still stands: the first ask ends the idle
    // and waits for MPD's answer, a later one pings (each bounded by the
    // connection's time-out).
    bool sameServer();

private:
    MPDConnection connection_;
    bool idle_ = true;
};

}  // namespace brimlet
