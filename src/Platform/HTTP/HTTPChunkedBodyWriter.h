#pragma once

#include <memory>

#include "Platform/HTTP/HTTPResponseBodyWriter.h"

namespace brimlet {

class HTTPConnection;

// The writer handed to a streamed body: each piece goes out as one chunk of
// the connection's chunked answer. Keeps the connection alive, so a body that
// outlives its connection's loop gets an error instead of a dangling socket.
class HTTPChunkedBodyWriter : public HTTPResponseBodyWriter {
public:
    explicit HTTPChunkedBodyWriter(std::shared_ptr<HTTPConnection> connection);
    asio::awaitable<void> write(std::string_view piece) override;

private:
    std::shared_ptr<HTTPConnection> connection_;
};

}  // namespace brimlet
