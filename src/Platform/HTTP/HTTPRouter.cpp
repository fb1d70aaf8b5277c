/*
 * Composes the router's routes and middleware into one HTTPHandler. buildResponder copies the
 * routes into a shared table behind a dispatcher, then wraps that dispatcher in each middleware,
 * from innermost to outermost. It puts an exception-converting layer around every level. A request
 * passes through the middleware in the order they were added and reaches the first route that
 * matches its exact path and method. An exception becomes a response at the level where it was
 * thrown, so each outer middleware receives a response.
 */
#include "Platform/HTTP/HTTPRouter.h"

#include <algorithm>
#include <memory>

#include "Platform/HTTP/HTTPError.h"
#include "Platform/HTTP/HTTPErrorResponse.h"

namespace brimlet {
namespace {

struct RouteTable {
    struct Entry {
        HTTPMethod method;
        std::string path;
        HTTPHandler handler;
    };
    std::vector<Entry> entries;

    // The first registered entry wins when the same method and path were added twice. A request
    // whose method is HTTPMethod::other never matches, even a route registered with that method.
    const HTTPHandler* find(const HTTPRequest& request) const {
        auto match = std::find_if(entries.begin(), entries.end(), [&](const Entry& entry) {
            return entry.path == request.path && entry.method == request.method && request.method != HTTPMethod::other;
        });
        return match == entries.end() ? nullptr : &match->handler;
    }
};

HTTPResponse notFound() {
    HTTPResponse response;
    response.status = 404;
    return response;
}

// Runs one layer and turns whatever it throws into an answer, so the layer
// around it sees a response and never an exception.
asio::awaitable<HTTPResponse> answerOrConvert(const HTTPHandler& layer, HTTPRequest& request) {
    try {
        // The layer is awaited inside the try, so exceptions thrown after its first suspension are
        // caught here as well.
        co_return co_await layer(request);
    } catch (const HTTPError& error) {
        co_return makeHTTPErrorResponse(error.status(), error.message());
    } catch (...) {
        co_return makeInternalServerErrorResponse();
    }
}

HTTPHandler converting(HTTPHandler layer) {
    // The lambda owns the moved layer for the life of the responder; answerOrConvert only borrows
    // it by reference.
    return [layer = std::move(layer)](HTTPRequest& request) { return answerOrConvert(layer, request); };
}

HTTPHandler makeRouteDispatcher(std::shared_ptr<const RouteTable> table) {
    return [table = std::move(table)](HTTPRequest& request) -> asio::awaitable<HTTPResponse> {
        const HTTPHandler* handler = table->find(request);
        if (handler == nullptr) co_return notFound();
        co_return co_await (*handler)(request);
    };
}

HTTPHandler wrap(HTTPMiddleware middleware, HTTPHandler next) {
    return [middleware = std::move(middleware), next = std::move(next)](HTTPRequest& request) {
        return middleware(request, next);
    };
}

}  // namespace

void HTTPRouter::addMiddleware(HTTPMiddleware middleware) { middleware_.push_back(std::move(middleware)); }

void HTTPRouter::add(HTTPMethod method, std::string path, HTTPHandler handler) {
    routes_.push_back({method, std::move(path), std::move(handler)});
}

HTTPHandler HTTPRouter::buildResponder() const {
    // Routes are copied into a table that copies of the dispatcher share, so later add calls leave
    // an already built responder unchanged.
    auto table = std::make_shared<RouteTable>();
    for (const Route& route : routes_) table->entries.push_back({route.method, route.path, route.handler});

    HTTPHandler chain = converting(makeRouteDispatcher(std::move(table)));
    // Walks the middleware backwards so the first one added ends up outermost. With A then B
    // added, the result is convert(A(convert(B(convert(dispatch))))).
    for (auto layer = middleware_.rbegin(); layer != middleware_.rend(); ++layer) {
        chain = converting(wrap(*layer, std::move(chain)));
    }
    return chain;
}

}  // namespace brimlet
