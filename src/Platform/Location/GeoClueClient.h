#pragma once

#include <chrono>

#include "Platform/Concurrency/SharedFlight.h"
#include "Platform/Location/Location.h"

namespace brimlet {

// The desktop's location service, GeoClue 2, on the system bus. Every call is
// bounded by the time given; nothing waits longer.
//
// One request at a time: requests that come while one runs share its fix.
// GeoClue closes and reopens its sources when one client stops as the next
// starts, and a client started in that moment may never get a fix.
class GeoClueClient {
public:
    static GeoClueClient& shared();

    // Starts a client for Brimlet, waits for its first fix and stops it, or
    // joins the request in progress. Throws DomainError (domain
    // "CoreLocation") when the service is not reachable, refuses, or gives no
    // fix in time.
    Location locate(std::chrono::milliseconds timeout);
    // Whether the service answers and offers any accuracy at all.
    static bool isAvailable(std::chrono::milliseconds timeout);

private:
    static Location locateOnce(std::chrono::milliseconds timeout);

    SharedFlight<Location> flight_;
};

}  // namespace brimlet
