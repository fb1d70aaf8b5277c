#include "Platform/WeatherKit/WeatherService.h"

#include <cstdlib>

#include <nlohmann/json.hpp>

#include "Platform/Foundation/DecimalText.h"
#include "Platform/Foundation/DomainError.h"
#include "Platform/Network/URLQuery.h"
#include "Platform/Network/URLSession.h"
#include "Platform/Network/URLSessionError.h"
#include "Platform/WeatherKit/OpenMeteoForecastReader.h"

namespace brimlet {
namespace {

constexpr const char* domain = "WeatherService";
const std::string userAgent = std::string("Brimlet/") + BRIMLET_SHORT_VERSION + " (desktop assistant tools; Linux)";

constexpr const char* currentVariables =
    "temperature_2m,apparent_temperature,relative_humidity_2m,pressure_msl,visibility,wind_speed_10m,"
    "wind_direction_10m,wind_gusts_10m,uv_index,cloud_cover,is_day,weather_code";
constexpr const char* dailyVariables =
    "weather_code,temperature_2m_max,temperature_2m_min,precipitation_probability_max,precipitation_sum,"
    "wind_speed_10m_max,wind_direction_10m_dominant,wind_gusts_10m_max,uv_index_max,sunrise,sunset,snowfall_sum";

std::string failureMessage(const URLResponse& response, const nlohmann::json& answer) {
    if (answer.is_object() && answer.contains("reason") && answer["reason"].is_string())
        return answer["reason"].get<std::string>();
    return "The weather service answered with HTTP status " + std::to_string(response.status);
}

}  // namespace

WeatherService::WeatherService(std::string baseURL) : baseURL_(std::move(baseURL)) {}

std::shared_ptr<WeatherService> WeatherService::shared() {
    static const auto service = [] {
        const char* configured = std::getenv("BRIMLET_WEATHER_URL");
        return std::make_shared<WeatherService>(configured && *configured ? configured : defaultURL);
    }();
    return service;
}

Weather WeatherService::weather(const Coordinate& location) const {
    URLQuery::Items items{{"latitude", DecimalText::shortest(location.latitude)},
                          {"longitude", DecimalText::shortest(location.longitude)},
                          {"current", currentVariables},
                          {"daily", dailyVariables},
                          {"timezone", "auto"},
                          {"timeformat", "unixtime"},
                          {"forecast_days", "10"}};
    URLRequest request{URLQuery::make(baseURL_, "/v1/forecast", items), {{"User-Agent", userAgent}}};
    URLResponse response;
    try {
        response = URLSession::get(request);
    } catch (const URLSessionError& error) {
        throw DomainError(domain, -1, std::string("The weather service could not be reached: ") + error.what());
    }
    auto answer = nlohmann::json::parse(response.body, nullptr, false);
    if (response.status != 200) throw DomainError(domain, response.status, failureMessage(response, answer));
    if (answer.is_discarded()) throw DomainError(domain, -1, "The weather service's answer is not valid JSON");
    return OpenMeteoForecastReader::read(answer);
}

}  // namespace brimlet
