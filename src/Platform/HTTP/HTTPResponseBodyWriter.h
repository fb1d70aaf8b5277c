#pragma once

#include <string_view>

#include <asio/awaitable.hpp>

namespace brimlet {

// Writes the pieces of a streamed response body. Each `write` returns once the
// piece has been handed to the socket, and throws when the connection failed.
class HTTPResponseBodyWriter {
public:
    virtual ~HTTPResponseBodyWriter() = default;
    virtual asio::awaitable<void> write(std::string_view piece) = 0;
};

}  // namespace brimlet
