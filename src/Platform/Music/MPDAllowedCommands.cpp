/*
 * Fetches the list of commands this connection may run. It then raises a permission error naming
 * every requested command missing from that list. Callers check this way before sending anything
 * that changes the server's state.
 */
#include "Platform/Music/MPDAllowedCommands.h"

#include <mpd/client.h>

#include <set>
#include <string>

#include "Platform/Music/MPDConnection.h"
#include "Platform/Music/MusicPlayerError.h"

namespace brimlet {

void MPDAllowedCommands::require(const MPDConnection& connection, std::initializer_list<const char*> commands) {
    mpd_connection* c = connection.get();
    connection.check(mpd_send_allowed_commands(c));
    std::set<std::string> allowed;
    // Each pair's value is a command name; it is copied into the set before the pair goes back to
    // the library.
    while (mpd_pair* pair = mpd_recv_command_pair(c)) {
        allowed.insert(pair->value);
        mpd_return_pair(c, pair);
    }
    // The response must be ended before the connection takes another command; this also raises any
    // error the listing left.
    connection.finishResponse();
    std::string missing;
    for (const char* command : commands)
        if (!allowed.contains(command)) missing += (missing.empty() ? "\"" : ", \"") + std::string(command) + "\"";
    if (!missing.empty())
        throw MusicPlayerError(MPD_SERVER_ERROR_PERMISSION, "MPD does not give this client permission for " + missing);
}

}  // namespace brimlet
