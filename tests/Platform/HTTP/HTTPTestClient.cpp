/*
 * Implements a blocking test client over a raw socket. connectTo opens the connection with a
 * receive timeout; send and sendWhileTaken write. Every read goes through fill, which appends to
 * buffer_, so readLine, readExactly, readHead and readChunk take just what they need and leave the
 * rest for the next read. readResponse combines them by Content-Length or chunked framing. The
 * remaining methods observe or cause the end of the connection, and rawRequest builds request
 * text.
 */
#include "Platform/HTTP/HTTPTestClient.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <cstring>
#include <stdexcept>

#include "Platform/HTTP/HTTPFields.h"

namespace brimlet::testing {
namespace {

int connectTo(unsigned short port, const std::string& address, int receiveBuffer) {
    bool v6 = address.find(':') != std::string::npos;
    int descriptor = ::socket(v6 ? AF_INET6 : AF_INET, SOCK_STREAM, 0);
    if (descriptor < 0) throw std::runtime_error("socket() failed");
    // A bound for a test that would otherwise hang, far above any answer's time
    // on a loaded machine; a passing test never waits for it.
    timeval timeout{20, 0};
    ::setsockopt(descriptor, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    // A receiveBuffer of zero or less leaves the system's size.
    if (receiveBuffer > 0) ::setsockopt(descriptor, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer);
    int result = -1;
    if (v6) {
        sockaddr_in6 peer{};
        peer.sin6_family = AF_INET6;
        peer.sin6_port = htons(port);
        ::inet_pton(AF_INET6, address.c_str(), &peer.sin6_addr);
        result = ::connect(descriptor, reinterpret_cast<sockaddr*>(&peer), sizeof peer);
    } else {
        sockaddr_in peer{};
        peer.sin_family = AF_INET;
        peer.sin_port = htons(port);
        ::inet_pton(AF_INET, address.c_str(), &peer.sin_addr);
        result = ::connect(descriptor, reinterpret_cast<sockaddr*>(&peer), sizeof peer);
    }
    // The descriptor is closed before throwing, so a failed constructor leaves no socket open.
    if (result != 0) {
        ::close(descriptor);
        throw std::runtime_error("connect() to " + address + ":" + std::to_string(port) + " failed");
    }
    return descriptor;
}

}  // namespace

// Answers the first field whose name matches by HTTPFields::namesMatch; later duplicates are
// ignored, and count tells how many there are.
std::optional<std::string> HTTPTestResponse::header(std::string_view name) const {
    for (const auto& [fieldName, value] : headers) {
        if (HTTPFields::namesMatch(fieldName, name)) return value;
    }
    return std::nullopt;
}

int HTTPTestResponse::count(std::string_view name) const {
    int found = 0;
    for (const auto& field : headers) found += HTTPFields::namesMatch(field.first, name) ? 1 : 0;
    return found;
}

bool HTTPTestResponse::hasHeaderStartingWith(std::string_view prefix) const {
    for (const auto& field : headers) {
        // The size check comes first so substr takes exactly prefix.size() characters of the name.
        if (field.first.size() >= prefix.size() && HTTPFields::namesMatch(field.first.substr(0, prefix.size()), prefix)) {
            return true;
        }
    }
    return false;
}

HTTPTestClient::HTTPTestClient(unsigned short port, const std::string& address, int receiveBuffer)
    : socket_(connectTo(port, address, receiveBuffer)) {}

HTTPTestClient::~HTTPTestClient() {
    // socket_ is -1 after leaveWithReset, so the socket is not closed twice.
    if (socket_ >= 0) ::close(socket_);
}

void HTTPTestClient::send(std::string_view bytes) {
    while (!bytes.empty()) {
        // MSG_NOSIGNAL makes a closed peer an error return instead of a SIGPIPE. The loop repeats
        // because send may write only part of the bytes.
        ssize_t sent = ::send(socket_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (sent <= 0) throw std::runtime_error("send() failed");
        bytes.remove_prefix(static_cast<std::size_t>(sent));
    }
}

std::size_t HTTPTestClient::sendWhileTaken(std::string_view bytes, std::chrono::milliseconds stall) {
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        pollfd entry{socket_, POLLOUT, 0};
        // A poll timeout or error ends the loop with the count so far; for example, a large body
        // to a peer that stopped reading returns what fit into the buffers.
        if (::poll(&entry, 1, static_cast<int>(stall.count())) <= 0) break;
        ssize_t count = ::send(socket_, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL | MSG_DONTWAIT);
        // The socket was writable yet took nothing, so it polls again.
        if (count < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) continue;
        if (count <= 0) throw std::runtime_error("send() failed");
        sent += static_cast<std::size_t>(count);
    }
    return sent;
}

bool HTTPTestClient::fill() {
    char chunk[4096];
    ssize_t received = ::recv(socket_, chunk, sizeof chunk, 0);
    // With SO_RCVTIMEO set, a timed-out recv fails with EAGAIN or EWOULDBLOCK. That is thrown, to
    // tell it apart from a closed connection (0) or any other error, which return false.
    if (received < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) throw std::runtime_error("read timed out");
    if (received <= 0) return false;
    buffer_.append(chunk, static_cast<std::size_t>(received));
    return true;
}

std::string HTTPTestClient::readLine() {
    std::size_t end;
    while ((end = buffer_.find("\r\n")) == std::string::npos) {
        if (!fill()) throw std::runtime_error("connection closed before a line ended");
    }
    std::string line = buffer_.substr(0, end);
    // The 2 removes the CRLF as well; bytes after it stay buffered.
    buffer_.erase(0, end + 2);
    return line;
}

std::string HTTPTestClient::readExactly(std::size_t count) {
    while (buffer_.size() < count) {
        if (!fill()) throw std::runtime_error("connection closed inside a body");
    }
    std::string bytes = buffer_.substr(0, count);
    buffer_.erase(0, count);
    return bytes;
}

HTTPTestResponse HTTPTestClient::readHead() {
    HTTPTestResponse response;
    std::string statusLine = readLine();
    if (statusLine.rfind("HTTP/1.1 ", 0) != 0) throw std::runtime_error("bad status line: " + statusLine);
    // The status is the three characters after "HTTP/1.1 " and the reason starts after the next
    // space: "HTTP/1.1 404 Not Found" gives 404 and "Not Found", and "HTTP/1.1 204" gives an empty
    // reason.
    response.status = std::stoi(statusLine.substr(9, 3));
    response.reason = statusLine.size() > 13 ? statusLine.substr(13) : "";
    // Fields are read up to the empty line that ends the head. Leading spaces of a value are
    // dropped; trailing ones are kept.
    for (std::string line = readLine(); !line.empty(); line = readLine()) {
        auto colon = line.find(':');
        std::string value = line.substr(colon + 1);
        value.erase(0, value.find_first_not_of(' '));
        response.headers.emplace_back(line.substr(0, colon), value);
    }
    return response;
}

std::string HTTPTestClient::readChunk() {
    // The size line is hex: "1a" gives 26 data bytes, which must be followed by an empty line (the
    // chunk's CRLF).
    std::size_t size = std::stoul(readLine(), nullptr, 16);
    std::string data = readExactly(size);
    if (readLine() != "") throw std::runtime_error("chunk without its line end");
    return data;
}

HTTPTestResponse HTTPTestClient::readResponse() {
    HTTPTestResponse response = readHead();
    // Only an exact "chunked" value selects chunked reading. With neither field, the body stays
    // empty and nothing more is read.
    if (response.header("Transfer-Encoding") == "chunked") {
        // A zero-size chunk, read as the empty text, ends the loop.
        for (std::string chunk = readChunk(); !chunk.empty(); chunk = readChunk()) response.body += chunk;
    } else if (auto length = response.header("Content-Length")) {
        response.body = readExactly(std::stoul(*length));
    }
    return response;
}

bool HTTPTestClient::peerClosed() {
    // Reads until recv reports a close or an error (true). A read timeout means the peer stayed
    // open (false). Bytes read meanwhile stay in buffer_.
    try {
        while (fill()) {
        }
        return true;
    } catch (const std::runtime_error&) {
        return false;
    }
}

bool HTTPTestClient::peerClosesWithin(std::chrono::milliseconds wait) {
    const auto deadline = std::chrono::steady_clock::now() + wait;
    for (;;) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        pollfd entry{socket_, POLLIN, 0};
        // No time left, or no readable data before the deadline, counts as not closed.
        if (left.count() <= 0 || ::poll(&entry, 1, static_cast<int>(left.count())) <= 0) return false;
        // Readable with no bytes means the peer closed. Data that arrives is appended, and the
        // wait goes on.
        if (!fill()) return true;
    }
}

// SHUT_WR sends the end of the stream to the server while the socket can still receive.
void HTTPTestClient::finishSending() { ::shutdown(socket_, SHUT_WR); }

void HTTPTestClient::leaveWithReset() {
    // Lingering on with a zero timeout makes close() reset the connection and discard unread data.
    linger immediately{1, 0};
    ::setsockopt(socket_, SOL_SOCKET, SO_LINGER, &immediately, sizeof immediately);
    ::close(socket_);
    socket_ = -1;
}

std::string rawRequest(std::string_view method, std::string_view target,
                       const std::vector<std::pair<std::string, std::string>>& fields, std::string_view body) {
    std::string text = std::string(method) + " " + std::string(target) + " HTTP/1.1\r\n";
    bool hasHost = false;
    for (const auto& [name, value] : fields) {
        // Matching by namesMatch means a field named, for example, "host" also suppresses the
        // default Host.
        hasHost = hasHost || HTTPFields::namesMatch(name, "Host");
        text += name + ": " + value + "\r\n";
    }
    if (!hasHost) text += "Host: localhost\r\n";
    // An empty body adds no Content-Length field.
    if (!body.empty()) text += "Content-Length: " + std::to_string(body.size()) + "\r\n";
    return text + "\r\n" + std::string(body);
}

}  // namespace brimlet::testing
