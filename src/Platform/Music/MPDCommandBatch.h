#pragma once

#include <cstddef>
#include <functional>

struct mpd_connection;

namespace brimlet {

class MPDConnection;
class MusicPlayerError;

// Sends one command per item (an add per song, a delete per entry) in command
// lists of a bounded size, so that no list passes what MPD takes in one, and
// goes on after a command the server refuses: the server runs a list up to
// the refused command and drops the rest, which is sent again. MPD runs a
// command list whole before it serves another client, and answers it only at
// its end: when the connection fails after a list went out, whether MPD ran
// it is not known.
class MPDCommandBatch {
public:
    // Sends the command of an item; false when it could not be sent.
    using Send = std::function<bool(mpd_connection*, std::size_t item)>;
    // Told of each refused item: raises to stop, or returns to go on with the
    // next item.
    using Refused = std::function<void(std::size_t item, const MusicPlayerError& error)>;
    // Reads what an item of the list just sent answered (an added entry's id),
    // in order; false when it answered nothing, as a refused item and those
    // after it do.
    using Receive = std::function<bool(mpd_connection*, std::size_t item)>;

    // Sends a command at the head of a list, before its items, if it has
    // one; answers whether it sent one (a send that failed shows as the
    // connection's failure). MPD running that command means it ran the list.
    using Lead = std::function<bool(mpd_connection*)>;

    static constexpr std::size_t listSize = 512;

    // Raises MusicPlayerError when the connection fails, and whatever
    // `refused` raises, or the refusal of a list's head.
    static void sendEach(const MPDConnection& connection, std::size_t count, const Send& send, const Refused& refused,
                         const Receive& receive = {}, const Lead& lead = {});
};

}  // namespace brimlet
