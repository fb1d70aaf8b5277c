#pragma once

#include <string>
#include <vector>

#include "Platform/HTTP/HTTPRouter.h"

namespace brimlet {

// The cross-origin layer. A request without "Origin" passes untouched. A
// request whose Origin is not admitted is refused with 403. An admitted
// "OPTIONS" request is answered 204 at once with the allowed headers (lower
// case) and methods; every other admitted request's answer (error answers too)
// gets "Access-Control-Allow-Origin" with the request's own origin.
struct CORSConfiguration {
    std::vector<std::string> allowedHeaders;
    std::vector<std::string> allowedMethods;
    std::function<bool(const std::string& origin)> admitsOrigin;
};

HTTPMiddleware makeCORSMiddleware(CORSConfiguration configuration);

}  // namespace brimlet
