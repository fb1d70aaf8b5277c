#include "Tools/Maps/MapKitServices.h"

namespace brimlet {

// Asks each of the four service types for its environment instance, in field order, and bundles
// them.
MapKitServices MapKitServices::fromEnvironment() {
    return {LocalSearch::fromEnvironment(), Geocoder::fromEnvironment(), Directions::fromEnvironment(),
            LocationManager::fromEnvironment()};
}

}  // namespace brimlet
