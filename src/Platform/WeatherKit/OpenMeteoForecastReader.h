#pragma once

#include <nlohmann/json_fwd.hpp>

#include "Platform/WeatherKit/Weather.h"

namespace brimlet {

// Reads an Open-Meteo forecast answer (unix time stamps, "current" and
// "daily" blocks with their units) into the weather model. Throws
// DomainError (domain "WeatherService") when the blocks are missing.
class OpenMeteoForecastReader {
public:
    static Weather read(const nlohmann::json& answer);
};

}  // namespace brimlet
