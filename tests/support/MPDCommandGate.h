#pragma once

#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace brimlet::testing {

// Stands between MPD's clients and MPD on a Unix socket of its own and passes
// everything through, except at the command line that starts with the given
// text (the first such line, or a later one). There it holds that line, with
// what its client sends after it, until the test opens the gate: a test holds
// a call there, changes what the call will meet (a song leaving the database,
// the playing song ending, MPD restarting) and lets it go on; each step waits
// for the one before, never for a time. Or it cuts the connection once MPD
// has answered that command (or the command list it ends), without passing
// the answer on: MPD did the work, and the client meets a connection that
// failed. Or it holds the line until the test opens the gate and then cuts
// once MPD has answered, or ends the connection there without passing the
// line on: MPD never runs the command (nor the command list it is part of).
// Or it only passes. Every line it passes to MPD, from any client, is kept,
// so a test can tell what reached MPD as a command.
class MPDCommandGate {
public:
    enum class Action { hold, cut, holdThenCut, holdThenDrop, pass };

    // Listens at `socketPath` and connects each client to `serverSocket`;
    // acts at the `occurrence`th line (counted from 1, over all clients) that
    // starts with `command`.
    MPDCommandGate(std::string serverSocket, std::string socketPath, std::string command, Action action = Action::hold,
                   unsigned occurrence = 1);
    // Only passes.
    MPDCommandGate(std::string serverSocket, std::string socketPath);
    ~MPDCommandGate();
    MPDCommandGate(const MPDCommandGate&) = delete;
    MPDCommandGate& operator=(const MPDCommandGate&) = delete;

    const std::string& socketPath() const { return socketPath_; }
    // Waits until a command waits at the gate; false when none came in 20 s.
    bool waitUntilHeld();
    void open();
    // Waits until, after the line the gate acted at, a line starting with
    // `marker` has passed and then one more: its client had MPD's answer up
    // to the marker, as MPD's clients send a command only once the one
    // before was answered. False when none came in 20 s.
    bool waitUntilPassedAfter(const std::string& marker);
    // The lines passed to MPD so far, each without its line feed.
    std::vector<std::string> passedLines();

private:
    void acceptClients();
    void relay(int client);
    // Passes the complete lines of `pending` to the server, up to a line that
    // is to wait; answers whether one is waiting. Sets `cutting` once the
    // line to cut at has passed, and `dropping` once the line to drop at
    // waits.
    bool passLines(std::string& pending, int server, bool& cutting, bool& dropping);

    std::string serverSocket_;
    std::string socketPath_;
    std::string command_;
    Action action_;
    unsigned occurrence_;
    int listener_ = -1;
    int stopSignal_ = -1;  // an eventfd, readable once the gate closes down

    std::mutex mutex_;
    std::condition_variable changed_;
    bool triggered_ = false;
    bool held_ = false;
    bool opened_ = false;
    unsigned seen_ = 0;                 // lines that started with `command_`
    size_t triggerIndex_ = 0;           // in `passed_`, of the line acted at
    std::vector<std::string> passed_;  // every line passed on
    std::thread acceptor_;
    std::vector<std::thread> relays_;  // only the accepting thread adds to it
};

}  // namespace brimlet::testing
