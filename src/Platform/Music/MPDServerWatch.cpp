#include "Platform/Music/MPDServerWatch.h"

#include <mpd/client.h>

namespace brimlet {

MPDServerWatch::MPDServerWatch(const MPDConnection& connection) : connection_(connection.reopened()) {
    // Idle for client messages, of which it subscribes to none: the idle lasts
    // until the watch ends it, and MPD never ends an idle connection.
    connection_.check(mpd_send_idle_mask(connection_.get(), MPD_IDLE_MESSAGE));
}

bool MPDServerWatch::sameServer() {
    mpd_connection* c = connection_.get();
    if (!connection_.usable()) return false;
    if (!idle_) return mpd_send_command(c, "ping", nullptr) && mpd_response_finish(c);
    idle_ = false;
    if (!mpd_send_noidle(c)) return false;
    mpd_recv_idle(c, false);
    return mpd_response_finish(c) && connection_.usable();
}

}  // namespace brimlet
