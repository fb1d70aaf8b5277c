#pragma once

#include <chrono>

#include "Platform/Location/Coordinate.h"

namespace brimlet {

// One position fix. Accuracies are radii in metres; a negative accuracy marks
// a measurement that is not valid (for example an altitude nobody measured).
struct Location {
    Coordinate coordinate;
    double horizontalAccuracy = -1;
    double altitude = 0;
    double verticalAccuracy = -1;
    std::chrono::system_clock::time_point timestamp;
};

}  // namespace brimlet
