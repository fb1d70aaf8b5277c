#pragma once

#include <optional>
#include <string>

namespace brimlet {

// A measured value in the unit the weather service delivered it in, with that
// unit's symbol ("°C", "km/h", "hPa"); the value is absent when the service
// gave none.
struct Measurement {
    std::optional<double> value;
    std::string unit;
};

}  // namespace brimlet
