#pragma once

#include <memory>

#include "Platform/Location/LocationManager.h"
#include "Platform/MapKit/Directions.h"
#include "Platform/MapKit/Geocoder.h"
#include "Platform/MapKit/LocalSearch.h"

namespace brimlet {

// The platform services the maps tools reach; copies share them.
struct MapKitServices {
    std::shared_ptr<LocalSearch> localSearch;
    std::shared_ptr<Geocoder> geocoder;
    std::shared_ptr<Directions> directions;
    std::shared_ptr<LocationManager> locationManager;

    // The services the environment configures, with a location manager of
    // the group's own.
    static MapKitServices fromEnvironment();
};

}  // namespace brimlet
