#pragma once

#include <chrono>
#include <memory>
#include <string>

struct mpd_connection;

namespace brimlet {

// One connection to the music player daemon, closed when the object goes.
// Every read and write on it is bounded by the time-out given at opening.
// Failures are raised as MusicPlayerError: the server's own message and error
// code when it refused a command, "Music player unavailable: " and the
// library's message when it could not be reached or did not answer in time.
// After a refused command the connection takes further commands; after any
// other failure it is spent, and `reopened` gives a new one.
class MPDConnection {
public:
    // An empty host and port 0 take MPD_HOST and MPD_PORT (or the library's
    // defaults, localhost:6600).
    MPDConnection(const std::string& host, unsigned port, std::chrono::milliseconds timeout);

    mpd_connection* get() const { return connection_.get(); }

    // Raises the connection's error when `succeeded` is false (or an error is
    // pending); answers nothing otherwise.
    void check(bool succeeded) const;
    // Ends the current response and raises its error, if any.
    void finishResponse() const;
    // Whether the connection takes further commands: the server refused the
    // last command that failed, if any, rather than the connection failing.
    bool usable() const;
    // Where in its command list the command stood that the server refused
    // last (0 for the first, and for a command sent alone).
    unsigned refusedCommand() const { return refusedCommand_; }
    // A new connection to the same server with the same time-out.
    MPDConnection reopened() const;

private:
    [[noreturn]] void raise() const;

    struct Deleter {
        void operator()(mpd_connection* connection) const;
    };
    std::string host_;
    unsigned port_ = 0;
    std::chrono::milliseconds timeout_;
    std::unique_ptr<mpd_connection, Deleter> connection_;
    mutable unsigned refusedCommand_ = 0;
};

}  // namespace brimlet
