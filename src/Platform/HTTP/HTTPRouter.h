#pragma once

#include <functional>
#include <string>
#include <vector>

#include <asio/awaitable.hpp>

#include "Platform/HTTP/HTTPMethod.h"
#include "Platform/HTTP/HTTPRequest.h"
#include "Platform/HTTP/HTTPResponse.h"

namespace brimlet {

using HTTPHandler = std::function<asio::awaitable<HTTPResponse>(HTTPRequest&)>;
// A layer around the rest of the chain; `next` runs the inner layers and the route.
using HTTPMiddleware = std::function<asio::awaitable<HTTPResponse>(HTTPRequest&, const HTTPHandler& next)>;

// Routes by exact path and method, behind a stack of middleware (outermost
// first). No route for the path or the method: 404 with an empty body.
// HTTPError thrown by a handler or a middleware becomes its status with the
// JSON error body; any other exception becomes 500 with an empty body.
class HTTPRouter {
public:
    void addMiddleware(HTTPMiddleware middleware);
    void add(HTTPMethod method, std::string path, HTTPHandler handler);

    // The composed responder; errors already turned into answers.
    HTTPHandler buildResponder() const;

private:
    struct Route {
        HTTPMethod method;
        std::string path;
        HTTPHandler handler;
    };
    std::vector<HTTPMiddleware> middleware_;
    std::vector<Route> routes_;
};

}  // namespace brimlet
