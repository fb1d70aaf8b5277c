#pragma once

#include <cstddef>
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
// the request.
class HTTPRequestParser {
public:
    enum class Status { needMore, complete, malformed };
    struct Progress {
        Status status;
        std::size_t consumed;  // bytes of the input taken
    };

    HTTPRequestParser();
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
    // Set once the head of a request asking for "100-continue" has been read;
    // cleared by the caller after answering it.
    bool awaitingContinue = false;
    std::string errorReason() const;

private:
    struct Callbacks;

    void beginRequest();
    void finishHeaderField();
    void finishHeaders();
    void finishRequest();

    std::unique_ptr<llhttp_settings_s> settings_;
    std::unique_ptr<llhttp__internal_s> parser_;
    HTTPRequest request_;
    std::string fieldName_;
    std::string fieldValue_;
    bool inRequest_ = false;
    bool paused_ = false;
    bool keepAlive_ = false;
};

}  // namespace brimlet
