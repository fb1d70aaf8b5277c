#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "Platform/HTTP/HTTPRequest.h"

struct llhttp__internal_s;
struct llhttp_settings_s;

namespace brimlet {

// Turns the bytes of one connection into requests, one at a time, with llhttp.
// After a request is complete the parser stops; the bytes after it (a
// pipelined request) stay with the caller, who feeds them again after taking
// the request. A request over the limits is refused as soon as it crosses
// them, before more of it is kept.
class HTTPRequestParser {
public:
    // `refused`: over a limit, answered with refusalStatus(); `malformed`: 400.
    enum class Status { needMore, complete, malformed, refused };
    struct Progress {
        Status status;
        std::size_t consumed;  // bytes of the input taken
    };
    struct Limits {
        std::size_t maximumBodySize = 16 * 1024 * 1024;  // larger: 413
        std::size_t maximumHeadSize = 64 * 1024;         // request line and fields; larger: 431
        std::size_t maximumFieldCount = 100;             // more: 431
    };

    HTTPRequestParser();
    explicit HTTPRequestParser(Limits limits);
    ~HTTPRequestParser();
    HTTPRequestParser(const HTTPRequestParser&) = delete;
    HTTPRequestParser& operator=(const HTTPRequestParser&) = delete;

    Progress feed(std::string_view bytes);

    // The complete request; valid after `feed` answered `complete`.
    HTTPRequest takeRequest();
    // Whether the connection may carry another request after this one.
    bool keepAlive() const { return keepAlive_; }
    // True from the first byte of a request until it is complete.
    bool inRequest() const { return inRequest_; }
    // True while the request in progress has its head read but not yet all
    // of its body; the request taken so far then has its method, target and
    // fields.
    bool headComplete() const { return headComplete_; }
    const HTTPRequest& requestSoFar() const { return request_; }
    // The status (413, 431, or 503 when memory ran out) and reason of a
    // `refused` request.
    int refusalStatus() const { return refusalStatus_; }
    // Set once the head of a request asking for "100-continue" has been read;
    // cleared by the caller after answering it.
    bool awaitingContinue = false;
    std::string errorReason() const;

    // The path of a request target in origin form ("/mcp?x=1") or absolute
    // form ("http://localhost:8086/mcp"), without query and fragment.
    static std::string pathOf(std::string_view target);

private:
    struct Callbacks;

    void beginRequest();
    bool countHead(std::size_t length);
    bool finishHeaderField();
    bool finishHeaders();
    bool hasRoomFor(std::uint64_t length) const;
    bool appendBody(const char* at, std::size_t length);
    void makeRoomInBody(std::size_t length);
    void finishRequest();
    bool refuseBody();
    bool refuse(int status, std::string reason);
    bool reject(std::string reason);

    Limits limits_;
    std::unique_ptr<llhttp_settings_s> settings_;
    std::unique_ptr<llhttp__internal_s> parser_;
    HTTPRequest request_;
    std::string fieldName_;
    std::string fieldValue_;
    std::string reason_;
    std::size_t headSize_ = 0;
    std::size_t declaredBodySize_ = 0;  // by Content-Length; 0 when chunked
    int refusalStatus_ = 0;
    bool inRequest_ = false;
    bool headComplete_ = false;
    bool paused_ = false;
    bool keepAlive_ = false;
};

}  // namespace brimlet
