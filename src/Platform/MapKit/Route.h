#pragma once

#include <string>
#include <vector>

namespace brimlet {

// One route between two places.
struct Route {
    double distance = 0;            // metres
    double expectedTravelTime = 0;  // seconds
    std::string name;
    std::vector<std::string> advisoryNotices;
    bool hasTolls = false;
    bool hasHighways = false;
};

}  // namespace brimlet
