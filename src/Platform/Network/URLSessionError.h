#pragma once

#include <stdexcept>
#include <string>

namespace brimlet {

// Every failure of a request that got no HTTP answer: a refused address, no
// connection, a time-out, an answer too large. `what()` describes it.
class URLSessionError : public std::runtime_error {
public:
    explicit URLSessionError(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace brimlet
