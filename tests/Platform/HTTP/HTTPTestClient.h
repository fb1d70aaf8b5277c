#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace brimlet::testing {

// One answer as read off the wire.
struct HTTPTestResponse {
    int status = 0;
    std::string reason;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;

    std::optional<std::string> header(std::string_view name) const;
    int count(std::string_view name) const;
    bool hasHeaderStartingWith(std::string_view prefix) const;
};

// A small blocking HTTP/1.1 client over a plain socket; every read gives up
// after a few seconds, so a test never hangs on a silent server.
class HTTPTestClient {
public:
    // A receive buffer of `receiveBuffer` bytes (SO_RCVBUF, before connecting)
    // instead of the one the system sizes by itself; 0 for the system's.
    HTTPTestClient(unsigned short port, const std::string& address = "127.0.0.1", int receiveBuffer = 0);
    ~HTTPTestClient();
    HTTPTestClient(const HTTPTestClient&) = delete;
    HTTPTestClient& operator=(const HTTPTestClient&) = delete;

    void send(std::string_view bytes);
    // A whole answer: head and body (by Content-Length or chunked).
    HTTPTestResponse readResponse();
    HTTPTestResponse request(std::string_view raw) {
        send(raw);
        return readResponse();
    }
    // Only the head; the body is then read with readChunk.
    HTTPTestResponse readHead();
    // The data of the next chunk; the empty text for the terminating chunk.
    std::string readChunk();
    // The next `count` bytes as they come, whatever they are.
    std::string readBytes(std::size_t count) { return readExactly(count); }
    // Sends what of `bytes` the peer takes until it takes nothing more for
    // `stall`; answers how many bytes went.
    std::size_t sendWhileTaken(std::string_view bytes, std::chrono::milliseconds stall);
    // True when the server closed the connection (no more bytes arrive).
    bool peerClosed();
    // True when the server closes the connection within `wait`; what it sends
    // meanwhile is read.
    bool peerClosesWithin(std::chrono::milliseconds wait);
    // Ends the sending side, as a client that leaves does; reading goes on.
    void finishSending();
    // Leaves at once with a reset (SO_LINGER 0), dropping whatever is unread;
    // the client can do nothing more.
    void leaveWithReset();

private:
    bool fill();
    std::string readLine();
    std::string readExactly(std::size_t count);

    int socket_ = -1;
    std::string buffer_;
};

// "METHOD target HTTP/1.1", the fields and the body (with its Content-Length
// when there is one); "Host: localhost" unless the fields give a Host.
std::string rawRequest(std::string_view method, std::string_view target,
                       const std::vector<std::pair<std::string, std::string>>& fields = {}, std::string_view body = {});

}  // namespace brimlet::testing
