/*
 * Builds a middleware that logs each request's method and path at a fixed level, then passes the
 * request on unchanged.
 */
#include "Platform/HTTP/RequestLoggingMiddleware.h"

#include <memory>

namespace brimlet {

HTTPMiddleware makeRequestLoggingMiddleware(ComponentLogger logger, LogLevel level) {
    // Copies of the middleware share this one logger.
    auto shared = std::make_shared<const ComponentLogger>(std::move(logger));
    return [shared, level](HTTPRequest& request, const HTTPHandler& next) {
        shared->log(level, "HTTP request", {{"method", request.methodText}, {"path", request.path}});
        return next(request);
    };
}

}  // namespace brimlet
