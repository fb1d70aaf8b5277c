#pragma once

#include "Platform/Network/URLRequest.h"
#include "Platform/Network/URLResponse.h"

namespace brimlet {

// A small HTTPS client for the web services the tools read. Only https
// addresses are fetched, except plain http to the loopback host (127.0.0.1,
// localhost, [::1]), which local services and tests use. Redirects are not
// followed, every request is bounded by its time-out, and bodies above its
// `maximumBodySize` are refused. A request that allows it may also read a
// local file:// address (the update feed); no web service's may.
class URLSession {
public:
    // Performs one GET; any HTTP status is an answer (a file's is 0). Throws URLSessionError
    // when no answer arrives (refused address, connection failure, time-out), or when the
    // caller of the running call has gone (CallCancellation), which ends the transfer.
    static URLResponse get(const URLRequest& request);

    // Whether the address's host is the loopback host.
    static bool isLoopback(const std::string& url);
};

}  // namespace brimlet
