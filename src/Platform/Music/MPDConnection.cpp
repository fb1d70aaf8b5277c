/*
 * Owns one libmpdclient connection and turns its error state into MusicPlayerError. Each call's
 * result passes through check, which raises when the call failed or an error is pending. raise
 * tells two cases apart. A server refusal records the command's position, clears the error and
 * keeps the connection. A connection failure leaves the error in place, so usable answers false
 * and the caller needs reopened.
 */
#include "Platform/Music/MPDConnection.h"

#include <mpd/client.h>

#include "Platform/Music/MusicPlayerError.h"

namespace brimlet {

void MPDConnection::Deleter::operator()(mpd_connection* connection) const { mpd_connection_free(connection); }

MPDConnection::MPDConnection(const std::string& host, unsigned port, std::chrono::milliseconds timeout)
    : host_(host), port_(port), timeout_(timeout) {
    // A zero or negative time-out becomes 1 ms, since the library takes an unsigned count.
    auto milliseconds = static_cast<unsigned>(std::max<std::chrono::milliseconds::rep>(timeout.count(), 1));
    connection_.reset(mpd_connection_new(host.empty() ? nullptr : host.c_str(), port, milliseconds));
    // A null handle is reported as out of memory. Any other failure to connect leaves an error on
    // the handle, which check(true) raises.
    if (!connection_) throw MusicPlayerError(MPD_ERROR_OOM, "Music player unavailable: out of memory");
    check(true);
}

void MPDConnection::check(bool succeeded) const {
    // Raises even when `succeeded` is true if the handle carries an error, so a failure left by an
    // earlier send is not passed over.
    if (!succeeded || mpd_connection_get_error(get()) != MPD_ERROR_SUCCESS) raise();
}

void MPDConnection::finishResponse() const { check(mpd_response_finish(get())); }

bool MPDConnection::usable() const { return mpd_connection_get_error(get()) == MPD_ERROR_SUCCESS; }

// The stored host, port and time-out are reused, so an empty host still means MPD_HOST or the
// library's default.
MPDConnection MPDConnection::reopened() const { return MPDConnection(host_, port_, timeout_); }

void MPDConnection::raise() const {
    mpd_error error = mpd_connection_get_error(get());
    const char* message = mpd_connection_get_error_message(get());
    std::string text = message ? message : "unknown error";
    if (error == MPD_ERROR_SERVER) {
        auto code = static_cast<long>(mpd_connection_get_server_error(get()));
        // The location is read before mpd_connection_clear_error, which discards the server error
        // along with it.
        refusedCommand_ = mpd_connection_get_server_error_location(get());
        // A refused command leaves the connection usable for the next one.
        mpd_connection_clear_error(get());
        throw MusicPlayerError(code, text);
    }
    // A call that answered false with no library error still raises, with a generic message in
    // place of the library's.
    if (error == MPD_ERROR_SUCCESS) text = "the command failed";
    throw MusicPlayerError(static_cast<long>(error), "Music player unavailable: " + text);
}

}  // namespace brimlet
