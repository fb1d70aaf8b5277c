/*
 * Reads the player's status once through the connection and raises through its check when none
 * comes back; the deleter frees the status.
 */
#include "Platform/Music/MPDStatus.h"

#include <mpd/client.h>

#include "Platform/Music/MPDConnection.h"

namespace brimlet {

void MPDStatus::Deleter::operator()(mpd_status* status) const { mpd_status_free(status); }

MPDStatus::MPDStatus(const MPDConnection& connection) : status_(mpd_run_status(connection.get())) {
    connection.check(status_ != nullptr);
}

}  // namespace brimlet
