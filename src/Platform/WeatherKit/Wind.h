#pragma once

#include <optional>
#include <string>

#include "Platform/WeatherKit/Measurement.h"

namespace brimlet {

// Wind at a moment or over a day.
struct Wind {
    Measurement speed;
    std::optional<std::string> compassDirection;  // abbreviation, e.g. "NNE"
    std::optional<double> gust;                   // in the speed's unit
};

}  // namespace brimlet
