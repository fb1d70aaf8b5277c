/*
 * Runs one place search for a query, optionally confined to a map region, and turns the answer
 * into MapItems. Places without a readable position are dropped. The viewbox helper turns the
 * region into the bounding text the service reads. The request, its spacing and its error handling
 * belong to NominatimClient::get, which throws before any parsing happens here.
 */
#include "Platform/MapKit/LocalSearch.h"

#include <nlohmann/json.hpp>

#include "Platform/Foundation/DecimalText.h"
#include "Platform/MapKit/NominatimClient.h"
#include "Platform/MapKit/NominatimPlaceReader.h"

namespace brimlet {
namespace {

// "left,top,right,bottom" in degrees, as the service's viewbox reads it.
std::string viewbox(const MapRegion& region) {
    // Worked example: centre 48, 2 with latitudeDelta 1 and longitudeDelta 2 gives halves 0.5 and
    // 1, so left 1, top 48.5, right 3, bottom 47.5.
    double halfHeight = region.latitudeDelta / 2;
    double halfWidth = region.longitudeDelta / 2;
    auto d = [](double value) { return DecimalText::shortest(value); };
    return d(region.center.longitude - halfWidth) + "," + d(region.center.latitude + halfHeight) + "," +
           d(region.center.longitude + halfWidth) + "," + d(region.center.latitude - halfHeight);
}

}  // namespace

LocalSearch::LocalSearch(std::shared_ptr<NominatimClient> client) : client_(std::move(client)) {}

std::shared_ptr<LocalSearch> LocalSearch::fromEnvironment() {
    return std::make_shared<LocalSearch>(NominatimClient::fromEnvironment());
}

std::optional<std::vector<MapItem>> LocalSearch::start(const std::string& query, const std::optional<MapRegion>& region) const {
    URLQuery::Items items{{"q", query},
                          {"addressdetails", "1"},
                          {"extratags", "1"},
                          {"limit", std::to_string(resultCount)}};
    // The viewbox and bounded=1 are sent together, so that only places inside the region are
    // returned, as the header promises.
    if (region) {
        items.emplace_back("viewbox", viewbox(*region));
        items.emplace_back("bounded", "1");
    }
    auto answer = client_->get("/search", std::move(items));
    // Nothing at all is kept apart from an empty list: an array with no usable places still gives
    // an empty vector.
    if (!answer.is_array()) return std::nullopt;
    std::vector<MapItem> found;
    // mapItem gives none for a place without a position, so the result can be shorter than the
    // service's list.
    for (const auto& place : answer)
        if (auto item = NominatimPlaceReader::mapItem(place)) found.push_back(std::move(*item));
    return found;
}

}  // namespace brimlet
