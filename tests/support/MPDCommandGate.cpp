/*
 * Implements the gate as a Unix-socket relay, with one accepting thread and one relay thread per
 * client, all sharing a mutex and condition variable with the test thread. Each relay passes
 * client data through passLines, which counts the lines starting with the command, acts once at
 * the chosen occurrence and records each line it passes. Server data goes back to the client
 * unless a cut has begun. The destructor opens the gate, so held relays can move on, and then
 * signals an eventfd that wakes every poll.
 */
#include "support/MPDCommandGate.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <stdexcept>

namespace brimlet::testing {
namespace {

sockaddr_un addressOf(const std::string& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // A path that fills sun_path would leave no room for the terminating null, so it is rejected;
    // otherwise the null is copied too.
    if (path.size() >= sizeof address.sun_path) throw std::runtime_error("socket path too long: " + path);
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    return address;
}

bool writeAll(int fd, const char* data, size_t size) {
    while (size > 0) {
        // MSG_NOSIGNAL turns a closed peer into an error return instead of a SIGPIPE that would
        // end the test process; short sends are resumed.
        ssize_t written = ::send(fd, data, size, MSG_NOSIGNAL);
        if (written <= 0) return false;
        data += written;
        size -= static_cast<size_t>(written);
    }
    return true;
}

// Whether MPD's answer so far ends a command: a line "OK" or "ACK ...".
bool answered(const std::string& answer) {
    return answer == "OK\n" || answer.ends_with("\nOK\n") || answer.starts_with("ACK ") ||
           answer.find("\nACK ") != std::string::npos;
}

}  // namespace

MPDCommandGate::MPDCommandGate(std::string serverSocket, std::string socketPath)
    : MPDCommandGate(std::move(serverSocket), std::move(socketPath), "", Action::pass) {}

MPDCommandGate::MPDCommandGate(std::string serverSocket, std::string socketPath, std::string command, Action action,
                               unsigned occurrence)
    : serverSocket_(std::move(serverSocket)),
      socketPath_(std::move(socketPath)),
      command_(std::move(command)),
      action_(action),
      occurrence_(occurrence) {
    sockaddr_un address = addressOf(socketPath_);
    listener_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    stopSignal_ = ::eventfd(0, EFD_CLOEXEC);
    if (listener_ < 0 || stopSignal_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(listener_, 16) != 0)
        throw std::runtime_error("cannot listen at " + socketPath_);
    // The thread starts last, once both descriptors it polls exist.
    acceptor_ = std::thread([this] { acceptClients(); });
}

MPDCommandGate::~MPDCommandGate() {
    // Opening first releases any relay waiting for the gate: that wait is on the condition
    // variable, not the eventfd, so without it the join below would never return.
    open();
    const std::uint64_t one = 1;
    // Nothing reads the eventfd, so after this one write it stays readable and wakes the accepting
    // thread and every relay, now and later.
    const ssize_t signalled = ::write(stopSignal_, &one, sizeof one);
    static_cast<void>(signalled);
    // Only the accepting thread adds relays: once it has ended, the list
    // holds them all.
    acceptor_.join();
    for (auto& relay : relays_) relay.join();
    ::close(listener_);
    ::close(stopSignal_);
    ::unlink(socketPath_.c_str());
}

bool MPDCommandGate::waitUntilHeld() {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, std::chrono::seconds(20), [this] { return held_; });
}

bool MPDCommandGate::waitUntilPassedAfter(const std::string& marker) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, std::chrono::seconds(20), [&] {
        if (!triggered_) return false;
        for (size_t line = triggerIndex_; line + 1 < passed_.size(); ++line)
            if (passed_[line].starts_with(marker)) return true;
        return false;
    });
}

void MPDCommandGate::open() {
    std::lock_guard lock(mutex_);
    // opened_ is never reset, so after the first open nothing is held again.
    opened_ = true;
    changed_.notify_all();
}

std::vector<std::string> MPDCommandGate::passedLines() {
    std::lock_guard lock(mutex_);
    return passed_;
}

void MPDCommandGate::acceptClients() {
    for (;;) {
        pollfd fds[] = {{listener_, POLLIN, 0}, {stopSignal_, POLLIN, 0}};
        // Ends on a poll error or once the stop signal is readable.
        if (::poll(fds, 2, -1) < 0 || fds[1].revents != 0) return;
        int client = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        if (client >= 0) relays_.emplace_back([this, client] { relay(client); });
    }
}

bool MPDCommandGate::passLines(std::string& pending, int server, bool& cutting, bool& dropping) {
    // Only complete lines are handled; a partial line stays in `pending` until more data arrives.
    for (size_t end; (end = pending.find('\n')) != std::string::npos;) {
        {
            std::lock_guard lock(mutex_);
            // seen_ counts only while the action is not pass and nothing has triggered yet.
            // triggered_ is shared, so the action fires at most once over all clients.
            if (!triggered_ && action_ != Action::pass && pending.compare(0, command_.size(), command_) == 0 &&
                ++seen_ == occurrence_) {
                triggered_ = true;
                triggerIndex_ = passed_.size();
                // cut cuts without holding; hold only holds; holdThenCut holds and then cuts;
                // holdThenDrop holds and then drops.
                cutting = action_ == Action::cut || action_ == Action::holdThenCut;
                dropping = action_ == Action::holdThenDrop;
                held_ = action_ != Action::cut;
                changed_.notify_all();
            }
            // held_ is shared, so every relay stops here until open(). Returning true leaves the
            // line in `pending` for the retry, and triggered_ keeps it from firing again.
            if (held_ && !opened_) return true;
            if (dropping) return false;
            passed_.push_back(pending.substr(0, end));
            changed_.notify_all();
        }
        // The send happens outside the lock, so a slow server does not block other relays or the
        // test thread.
        if (!writeAll(server, pending.data(), end + 1)) return false;
        pending.erase(0, end + 1);
    }
    return false;
}

// Relays one client until either side closes or the gate closes down. While
// a command waits, nothing of the client's is read or passed on; the server
// has nothing to say meanwhile, as it answers a command only once it came.
// Once the line to cut at has passed, the server's answer is kept back until
// it is complete, and then the connection ends; once the line to drop at is
// let go, the connection ends with it and what follows it unpassed.
void MPDCommandGate::relay(int client) {
    int server = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address = addressOf(serverSocket_);
    if (server >= 0 && ::connect(server, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
        std::string pending;
        std::string keptBack;
        bool cutting = false;
        bool dropping = false;
        char buffer[65536];
        for (bool going = true; going;) {
            // A held line: wait for open() and then retry the same pending data.
            if (passLines(pending, server, cutting, dropping)) {
                std::unique_lock lock(mutex_);
                changed_.wait(lock, [this] { return opened_; });
                continue;
            }
            // Ending here closes both sockets, so MPD never receives the held line.
            if (dropping) break;
            pollfd fds[] = {{client, POLLIN, 0}, {server, POLLIN, 0}, {stopSignal_, POLLIN, 0}};
            if (::poll(fds, 3, -1) < 0 || fds[2].revents != 0) break;
            for (int side = 0; side < 2 && going; ++side) {
                if (fds[side].revents == 0) continue;
                ssize_t got = ::recv(fds[side].fd, buffer, sizeof buffer, 0);
                // Client data is only queued here and is sent on by the next passLines call. Once
                // cutting, server data is collected instead of forwarded, and the relay ends as
                // soon as the collected data holds a complete answer. A read of zero bytes,
                // meaning that side has closed, also ends the relay.
                if (got <= 0) going = false;
                else if (side == 0) pending.append(buffer, static_cast<size_t>(got));
                else if (cutting) going = !answered(keptBack.append(buffer, static_cast<size_t>(got)));
                else going = writeAll(client, buffer, static_cast<size_t>(got));
            }
        }
    }
    // server is -1 when socket() failed; the client is closed in every case.
    if (server >= 0) ::close(server);
    ::close(client);
}

}  // namespace brimlet::testing
