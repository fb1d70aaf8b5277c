#pragma once

#include <memory>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "Platform/Network/JSONWebService.h"

namespace brimlet {

// Reads a Nominatim-compatible geocoding service (BRIMLET_NOMINATIM_URL, by
// default the public OpenStreetMap service). Requests to any service off the
// loopback host share one spacing of one second, the public service's usage
// policy, and carry a User-Agent naming Brimlet.
class NominatimClient {
public:
    explicit NominatimClient(std::string baseURL);
    static std::shared_ptr<NominatimClient> fromEnvironment();

    const std::string& baseURL() const { return service_.baseURL(); }

    // GET `path` with the items and "format=jsonv2"; the parsed JSON answer.
    // Throws DomainError (domain "Geocoder") when the service cannot be
    // reached, answers an error status, or answers something other than JSON.
    nlohmann::json get(const std::string& path, URLQuery::Items items) const;

private:
    JSONWebService service_;
};

}  // namespace brimlet
