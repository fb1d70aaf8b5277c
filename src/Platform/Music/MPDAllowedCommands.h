#pragma once

#include <initializer_list>

namespace brimlet {

class MPDConnection;

// What MPD lets this client do: its "commands" answer lists only the
// commands the client's permissions allow (an MPD set up with
// default_permissions "read,add" lets a client add songs but not delete an
// entry or start one). An operation that needs several commands asks first,
// so that it is refused before it changes anything.
class MPDAllowedCommands {
public:
    // Raises MusicPlayerError (MPD's permission error code) naming the
    // commands MPD does not allow, or the connection's error.
    static void require(const MPDConnection& connection, std::initializer_list<const char*> commands);
};

}  // namespace brimlet
