#pragma once

#include <chrono>

#include "Platform/Location/Location.h"

namespace brimlet {

// The desktop's location service, GeoClue 2, on the system bus. Every call is
// bounded by the time given; nothing waits longer.
class GeoClueClient {
public:
    // Starts a client for Brimlet, waits for its first fix and stops it.
    // Throws DomainError (domain "CoreLocation") when the service is not
    // reachable, refuses, or gives no fix in time.
    static Location locate(std::chrono::milliseconds timeout);
    // Whether the service answers and offers any accuracy at all.
    static bool isAvailable(std::chrono::milliseconds timeout);
};

}  // namespace brimlet
