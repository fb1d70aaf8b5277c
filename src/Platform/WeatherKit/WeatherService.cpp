/*
 * Fetches current conditions and a ten-day forecast for one coordinate. weather() builds the query
 * from the fixed variable lists and sends one GET through the JSON web service member. A non-200
 * status or an unreadable body becomes a failure; otherwise the parsed JSON goes to
 * OpenMeteoForecastReader.
 */
#include "Platform/WeatherKit/WeatherService.h"

#include <nlohmann/json.hpp>

#include "Platform/Foundation/DecimalText.h"
#include "Platform/Foundation/EnvironmentSettings.h"
#include "Platform/Network/JSONWebServiceAnswer.h"
#include "Platform/WeatherKit/OpenMeteoForecastReader.h"

namespace brimlet {
namespace {

constexpr const char* domain = "WeatherService";

// Sent verbatim as the `current` query value, so editing this list changes which current fields
// the answer carries for the reader.
constexpr const char* currentVariables =
    "temperature_2m,apparent_temperature,relative_humidity_2m,pressure_msl,visibility,wind_speed_10m,"
    "wind_direction_10m,wind_gusts_10m,uv_index,cloud_cover,is_day,weather_code";
constexpr const char* dailyVariables =
    "weather_code,temperature_2m_max,temperature_2m_min,precipitation_probability_max,precipitation_sum,"
    "wind_speed_10m_max,wind_direction_10m_dominant,wind_gusts_10m_max,uv_index_max,sunrise,sunset,snowfall_sum";

// Yields the answer's "reason" text only when the body is an object whose reason is a string; a
// non-object body, a missing key or a numeric reason all give an empty message.
std::string failureMessage(const nlohmann::json& answer) {
    if (answer.is_object() && answer.contains("reason") && answer["reason"].is_string())
        return answer["reason"].get<std::string>();
    return "";
}

}  // namespace

WeatherService::WeatherService(std::string baseURL) : service_(std::move(baseURL), "weather service", domain) {}

// Built once, on the first call, with the URL read at that moment; every later call returns that
// same instance.
std::shared_ptr<WeatherService> WeatherService::shared() {
    static const auto service =
        std::make_shared<WeatherService>(EnvironmentSettings::weatherURL());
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
    auto answer = service_.get("/v1/forecast", items);
    // The status is checked before the body, so an error answer that is valid JSON reports the
    // service's reason rather than a parse complaint.
    if (answer.status != 200) service_.fail(answer, failureMessage(answer.body));
    // A discarded value marks a body that did not parse as JSON.
    if (answer.body.is_discarded()) service_.fail("The weather service's answer is not valid JSON");
    return OpenMeteoForecastReader::read(answer.body);
}

}  // namespace brimlet
