#!/usr/bin/env bash
# Maps and weather tools through the running endpoint, against a local stand-in
# for the geocoding and forecast services (python3's http.server serving fixture
# files) and a fixed device position.
source "$(dirname "$0")/lib.sh"

fake="$E2E_DIR/fake"
mkdir -p "$fake/v1"
cat >"$fake/search" <<'JSON'
[{"name": "Berlin", "lat": "52.5170365", "lon": "13.3888599", "category": "boundary", "type": "administrative",
  "address": {"city": "Berlin", "state": "Berlin", "country": "Deutschland", "country_code": "de"}}]
JSON
cat >"$fake/reverse" <<'JSON'
{"name": "Brandenburger Tor", "lat": "52.5163", "lon": "13.3777",
 "address": {"road": "Pariser Platz", "city": "Berlin", "country": "Deutschland", "country_code": "de"}}
JSON
cat >"$fake/v1/forecast" <<'JSON'
{"current_units": {"temperature_2m": "°C", "wind_speed_10m": "km/h"},
 "current": {"time": 1765540800, "temperature_2m": 4.5, "relative_humidity_2m": 80, "wind_speed_10m": 10,
             "wind_direction_10m": 270, "cloud_cover": 100, "is_day": 1, "weather_code": 3},
 "daily_units": {}, "daily": {"time": []}}
JSON

trap 'kill "${E2E_FAKE_PID:-}" 2>/dev/null; e2e_cleanup' EXIT
e2e_start_fake_web "$fake" || exit 1
fake_port=$E2E_FAKE_PORT

export BRIMLET_NOMINATIM_URL="http://127.0.0.1:$fake_port"
export BRIMLET_WEATHER_URL="http://127.0.0.1:$fake_port"
export BRIMLET_OSRM_URL="http://127.0.0.1:$fake_port"
export BRIMLET_LOCATION="52.52,13.405"
config="$E2E_DIR/home/.config/app.zub.brimlet"
mkdir -p "$config"
printf '{"location": "authorizedAlways"}\n' >"$config/permissions.json"

e2e_start_app '["maps", "weather"]'
session=$(e2e_open_session)

call() { e2e_call_tool "$session" "$@"; }  # call TOOL [ARGUMENTS-JSON]
answer() { e2e_tool_text; }

e2e_post '{"jsonrpc":"2.0","id":2,"method":"tools/list"}' "$session"
expect_jq "the ten maps tools and the weather tool are listed" \
  '[.result.tools[].name | select(. != "server_info")] | sort == ([
     "location_search", "geocode_address", "reverse_geocode", "calculate_route", "calculate_distance",
     "get_current_location", "find_nearby", "location_details", "location_autocomplete",
     "location_check_permissions", "weather_get"] | sort)' "$HTTP_BODY"

call geocode_address '{"address":"Berlin, Mitte"}'
expect_jq "geocoding answers without the error flag" '.result.isError == false' "$HTTP_BODY"
expect_jq "the candidate carries its position" \
  '.result.content[0].text | fromjson | .results[0] | .latitude == 52.5170365 and .longitude == 13.3888599' "$HTTP_BODY"
expect_contains "the fake service saw the query, encoded" 'GET /search?q=Berlin%2C%20Mitte&' "$(cat "$E2E_DIR/fake.log")"

call weather_get '{"location":"52.52,13.405"}'
expect_jq "the weather for coordinates is the current conditions" '.result.content[0].text | fromjson | .type == "current" and .condition == "Cloudy" and .humidity == 0.8' "$HTTP_BODY"

call weather_get '{"location":"52.52,13.405","time_offset":24}'
expect_eq "a day the forecast lacks is refused" "Weather data not available for the requested time offset" "$(answer)"
expect_jq "with the error flag" '.result.isError == true' "$HTTP_BODY"

call get_current_location '{}'
expect_jq "the fixed position is the current location, with its address" \
  '.result.content[0].text | fromjson | .latitude == 52.52 and .longitude == 13.405 and .address.street == "Pariser Platz"' "$HTTP_BODY"

call calculate_distance '{"lat1":52.52,"lng1":13.405,"lat2":48.8566,"lng2":2.3522,"unit":"kilometers"}'
expect_jq "the geodesic distance Berlin-Paris is about 880 km" '.result.content[0].text | fromjson | (.distance > 879 and .distance < 881)' "$HTTP_BODY"

call reverse_geocode '{"latitude":48,"longitude":2}'
expect_jq "a whole coordinate written without its fraction is that number" \
  '.result.isError == false and (.result.content[0].text | fromjson | .coordinates == {"latitude": 48, "longitude": 2})' "$HTTP_BODY"
expect_contains "and is asked for as such" 'GET /reverse?lat=48&lon=2&' "$(cat "$E2E_DIR/fake.log")"

call reverse_geocode '{"latitude":91,"longitude":2}'
expect_eq "a whole coordinate out of range is refused for its range" "Invalid latitude: must be between -90 and 90" "$(answer)"

call calculate_distance '{"lat1":48,"lng1":2,"lat2":49,"lng2":3}'
expect_jq "whole coordinates give a distance" '.result.content[0].text | fromjson | (.distance > 133 and .distance < 134)' "$HTTP_BODY"

call calculate_distance '{"lat1":91,"lng1":2,"lat2":49,"lng2":3}'
expect_eq "a latitude out of range is refused as reverse_geocode refuses it" "Invalid latitude: must be between -90 and 90" "$(answer)"

e2e_finish
