#pragma once

#include <stdexcept>
#include <string>

namespace brimlet {

// Thrown by a handler to answer with `status` and the JSON body
// {"error":{"message":message}}.
class HTTPError : public std::runtime_error {
public:
    HTTPError(int status, std::string message) : std::runtime_error(message), status_(status), message_(std::move(message)) {}
    int status() const { return status_; }
    const std::string& message() const { return message_; }

private:
    int status_;
    std::string message_;
};

}  // namespace brimlet
