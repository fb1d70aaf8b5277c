#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Platform/Location/Coordinate.h"
#include "Platform/Network/JSONWebService.h"
#include "Platform/MapKit/Route.h"
#include "Platform/MapKit/TransportType.h"

namespace brimlet {

// Routes between two coordinates from an OSRM-compatible routing service
// (BRIMLET_OSRM_URL, by default the public OSRM demo server). Cars use the
// "driving" profile and walkers the "foot" profile; the service knows no
// public transport.
class Directions {
public:
    explicit Directions(std::string baseURL);
    static std::shared_ptr<Directions> fromEnvironment();

    // The routes found, best first; empty when the service finds no route.
    // Throws DomainError (domain "Directions") when the request fails, the
    // service reports an error, or the transport type is transit.
    std::vector<Route> calculate(const Coordinate& source, const Coordinate& destination, TransportType type) const;

private:
    JSONWebService service_;
};

}  // namespace brimlet
