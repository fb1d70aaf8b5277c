#pragma once

#include <memory>
#include <string>

#include "Platform/Location/Coordinate.h"
#include "Platform/Network/JSONWebService.h"
#include "Platform/WeatherKit/Weather.h"

namespace brimlet {

// Weather from an Open-Meteo-compatible forecast service
// (BRIMLET_WEATHER_URL, by default https://api.open-meteo.com): the current
// conditions and ten forecast days, in the service's default units, with the
// days in the place's own time zone.
class WeatherService {
public:
    explicit WeatherService(std::string baseURL);
    static std::shared_ptr<WeatherService> shared();

    // One bounded request. Throws DomainError (domain "WeatherService") when
    // it fails or the answer cannot be read.
    Weather weather(const Coordinate& location) const;

private:
    JSONWebService service_;
};

}  // namespace brimlet
