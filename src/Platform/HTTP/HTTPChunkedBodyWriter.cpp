/*
 * Forwards each streamed piece to the connection's writeChunk, sharing ownership so the connection
 * outlives the body's writes.
 */
#include "Platform/HTTP/HTTPChunkedBodyWriter.h"

#include "Platform/HTTP/HTTPConnection.h"

namespace brimlet {

HTTPChunkedBodyWriter::HTTPChunkedBodyWriter(std::shared_ptr<HTTPConnection> connection)
    : connection_(std::move(connection)) {}

asio::awaitable<void> HTTPChunkedBodyWriter::write(std::string_view piece) {
    co_await connection_->writeChunk(piece);
}

}  // namespace brimlet
