#include "Platform/Music/MPDServerWatch.h"

#include <mpd/client.h>

#include "Platform/Foundation/RandomUUID.h"

namespace brimlet {

MPDServerWatch::MPDServerWatch(const MPDConnection& connection)
    : connection_(connection.reopened()), channel_("brimlet-" + RandomUUID::make()) {
    connection_.check(mpd_run_subscribe(connection_.get(), channel_.c_str()));
    // Idle for changes of the sticker database, which no step of an
    // operation makes (its own subscription and marks would end an idle for
    // messages or subscriptions): the idle lasts until the watch ends it, and
    // MPD never ends an idle connection.
    connection_.check(mpd_send_idle_mask(connection_.get(), MPD_IDLE_STICKER));
}

bool MPDServerWatch::sameServer() {
    if (!connection_.usable()) return false;
    if (idle_) return endIdle();
    return mpd_send_command(connection_.get(), "ping", nullptr) && mpd_response_finish(connection_.get());
}

std::optional<std::string> MPDServerWatch::newMark() {
    if (marksGiven_ >= maximumMarks) return std::nullopt;
    return std::to_string(++marksGiven_);
}

std::optional<bool> MPDServerWatch::received(const std::string& mark) {
    if (received_.contains(mark)) return true;
    if (!connection_.usable() || (idle_ && !endIdle()) || !readMessages()) return std::nullopt;
    return received_.contains(mark);
}

// An idle that MPD answered already (a sticker changed) takes no noidle,
// which MPD then passes over.
bool MPDServerWatch::endIdle() {
    mpd_connection* c = connection_.get();
    idle_ = false;
    if (!mpd_send_noidle(c)) return false;
    mpd_recv_idle(c, false);
    return mpd_response_finish(c) && connection_.usable();
}

bool MPDServerWatch::readMessages() {
    mpd_connection* c = connection_.get();
    if (!mpd_send_read_messages(c)) return false;
    while (mpd_message* message = mpd_recv_message(c)) {
        if (channel_ == mpd_message_get_channel(message)) received_.insert(mpd_message_get_text(message));
        mpd_message_free(message);
    }
    return mpd_response_finish(c) && connection_.usable();
}

}  // namespace brimlet
