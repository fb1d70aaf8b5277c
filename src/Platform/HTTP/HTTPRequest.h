#pragma once

#include <string>

#include "Platform/HTTP/HTTPFields.h"
#include "Platform/HTTP/HTTPMethod.h"

namespace brimlet {

// One parsed HTTP/1.x request. The connection has read the whole body before
// the request reaches a handler; the parser's limits bound its size.
struct HTTPRequest {
    HTTPMethod method = HTTPMethod::other;
    std::string methodText;  // as sent, e.g. "GET"
    std::string target;      // as sent, e.g. "/mcp?x=1"
    std::string path;        // the target without query
    HTTPFields headers;
    std::string body;
    std::string remoteAddress;  // the peer's IP address as text
};

}  // namespace brimlet
