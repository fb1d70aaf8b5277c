#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/MapKit/MapItem.h"
#include "Platform/MapKit/MapRegion.h"

namespace brimlet {

class NominatimClient;

// Searches places by natural-language query through the geocoding service.
// With a region, only places inside it are found.
class LocalSearch {
public:
    // The most places one search asks the service for.
    static constexpr int resultCount = 40;

    explicit LocalSearch(std::shared_ptr<NominatimClient> client);
    static std::shared_ptr<LocalSearch> fromEnvironment();

    // The places found, in the service's order (possibly none); nothing when
    // the service answered without a list of places. Throws DomainError when
    // the search fails.
    std::optional<std::vector<MapItem>> start(const std::string& query, const std::optional<MapRegion>& region) const;

private:
    std::shared_ptr<NominatimClient> client_;
};

}  // namespace brimlet
