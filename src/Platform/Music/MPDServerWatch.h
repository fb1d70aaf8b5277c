#pragma once

#include <optional>
#include <set>
#include <string>

#include "Platform/Music/MPDConnection.h"

namespace brimlet {

// Tells whether MPD is still the server an operation began with, and whether
// MPD ran a command list whose answer was lost. It holds a second connection
// of its own, idle from the start of the operation: MPD ends every connection
// when it stops, so a watch that still answers means MPD has not restarted
// meanwhile, and the entry ids the operation was given still name the same
// entries. A watch that the network lost counts as a restart: the operation
// then trusts no id it holds.
//
// The watch listens on a message channel of its own: a command list that
// begins by sending a mark to that channel (MPD runs a list whole or not at
// all, as one step no other client comes between) has run once the watch
// holds the mark.
class MPDServerWatch {
public:
    // Opens the watch's connection to the server of `connection` and
    // subscribes it to its channel. Raises MusicPlayerError when it cannot.
    explicit MPDServerWatch(const MPDConnection& connection);

    // Whether the watch's connection still stands: the first ask ends the idle
    // and waits for MPD's answer, a later one pings (each bounded by the
    // connection's time-out).
    bool sameServer();

    // The channel marks go to.
    const std::string& channel() const { return channel_; }
    // A mark not given before; none once as many were given as MPD keeps
    // messages for one client.
    std::optional<std::string> newMark();
    // Whether the mark reached the watch, so that MPD ran the command list
    // that sent it; none when the watch cannot tell (its connection failed).
    std::optional<bool> received(const std::string& mark);

    // How many messages MPD keeps for a client until it reads them.
    static constexpr unsigned maximumMarks = 64;

private:
    bool endIdle();
    bool readMessages();

    MPDConnection connection_;
    std::string channel_;
    bool idle_ = true;
    unsigned marksGiven_ = 0;
    std::set<std::string> received_;
};

}  // namespace brimlet
