#pragma once

#include <string>
#include <string_view>

#include "Platform/HTTP/HTTPResponse.h"

namespace brimlet {

// The status line and header block of an answer as it goes on the wire: the
// handler's headers in their order, then the framing the server owns
// ("Content-Length", or "Transfer-Encoding" "chunked" for a streamed body,
// and "Connection" "close" when the connection ends after it), "Date" and
// "Server".
std::string formatResponseHead(const HTTPResponse& response, std::string_view serverName, bool keepAlive);

}  // namespace brimlet
