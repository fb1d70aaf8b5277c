#pragma once

#include <string>

#include "Platform/HTTP/HTTPRouter.h"

namespace brimlet {

// Refuses with 403 every request whose "Host" is not a loopback name
// ("localhost", "127.0.0.1" or "[::1]", with or without a port) or whose
// "Origin", when present, is not a loopback origin. Protects a local endpoint
// from web pages (DNS rebinding, cross-site requests).
HTTPMiddleware makeLoopbackGuardMiddleware();

// The guard's judgement of a request by its head alone; also used to refuse
// a request before its body is read.
bool isLoopbackRequest(const HTTPRequest& request);
bool isLoopbackHost(const std::string& hostHeader);
bool isLoopbackOrigin(const std::string& origin);

}  // namespace brimlet
