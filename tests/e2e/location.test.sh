#!/usr/bin/env bash
# The device's position from the desktop's location service, for real: a private
# system bus, GeoClue on it reading an NMEA socket that this test feeds with a
# position, and no fixed position (BRIMLET_LOCATION unset). The current location and
# the weather without a place must be those of the NMEA position; the reverse
# geocoding and the forecast come from a local stand-in for the web services. All of
# it is started here and stopped at exit; when it cannot start, the test fails.
source "$(dirname "$0")/lib.sh"
# shellcheck source=scripts/test-services.sh
source "$(dirname "$0")/../../scripts/test-services.sh"

latitude=48.8584
longitude=2.2945

fake="$E2E_DIR/fake"
mkdir -p "$fake/v1"
cat >"$fake/reverse" <<'JSON'
{"name": "Tour Eiffel", "lat": "48.8584", "lon": "2.2945",
 "address": {"road": "Avenue Anatole France", "city": "Paris", "country": "France", "country_code": "fr"}}
JSON
cat >"$fake/v1/forecast" <<'JSON'
{"current_units": {"temperature_2m": "°C", "wind_speed_10m": "km/h"},
 "current": {"time": 1765540800, "temperature_2m": 7.5, "relative_humidity_2m": 70, "wind_speed_10m": 12,
             "wind_direction_10m": 180, "cloud_cover": 0, "is_day": 1, "weather_code": 0},
 "daily_units": {}, "daily": {"time": []}}
JSON

trap 'kill "${E2E_FAKE_PID:-}" 2>/dev/null; brimlet_location_stop; e2e_cleanup' EXIT
e2e_start_fake_web "$fake" || exit 1
fake_port=$E2E_FAKE_PORT

if ! brimlet_location_start "$E2E_DIR/location" "$latitude" "$longitude"; then
  echo "FAIL: the location service could not be started for the test" >&2
  exit 1
fi

unset BRIMLET_LOCATION
export BRIMLET_NOMINATIM_URL="http://127.0.0.1:$fake_port"
export BRIMLET_WEATHER_URL="http://127.0.0.1:$fake_port"
config="$E2E_DIR/home/.config/app.zub.brimlet"
mkdir -p "$config"
printf '{"location": "authorizedAlways"}\n' >"$config/permissions.json"

e2e_start_app '["maps", "weather"]'
session=$(e2e_open_session)

call() { e2e_call_tool "$session" "$@"; }  # call TOOL [ARGUMENTS-JSON]

call location_check_permissions '{}'
expect_jq "the location service counts as enabled" \
  '.result.content[0].text | fromjson | .services_enabled == true' "$HTTP_BODY"

call get_current_location '{"include_address": true}'
expect_jq "the current location answers without the error flag" '.result.isError == false' "$HTTP_BODY"
expect_jq "the current location is the NMEA position" \
  ".result.content[0].text | fromjson | ((.latitude - $latitude) | fabs) < 0.0001 and ((.longitude - $longitude) | fabs) < 0.0001" "$HTTP_BODY"
expect_jq "with the address of that position" \
  '.result.content[0].text | fromjson | .address.street == "Avenue Anatole France"' "$HTTP_BODY"
expect_match "the reverse geocoding asked for that position" 'GET /reverse\?lat=48\.858[34][0-9]*&lon=2\.294[45][0-9]*&' "$(cat "$E2E_DIR/fake.log")"

call weather_get '{}'
expect_jq "the weather without a place answers without the error flag" '.result.isError == false' "$HTTP_BODY"
expect_jq "the weather without a place is the current conditions there" \
  ".result.content[0].text | fromjson | .type == \"current\" and .condition == \"Clear\" and ((.location.latitude - $latitude) | fabs) < 0.0001" "$HTTP_BODY"
expect_match "the forecast was asked for that position" 'GET /v1/forecast\?latitude=48\.858[34][0-9]*&longitude=2\.294[45][0-9]*&' "$(cat "$E2E_DIR/fake.log")"

# Two requests for the position at once: each gets its own answer with the fix.
requests=()
for n in 1 2; do
  curl -sS --max-time 30 -H 'Content-Type: application/json' -H 'Accept: application/json, text/event-stream' \
    -H "Mcp-Session-Id: $session" -o "$E2E_DIR/concurrent-$n.json" \
    --data-binary "{\"jsonrpc\":\"2.0\",\"id\":$((5000 + n)),\"method\":\"tools/call\",\"params\":{\"name\":\"get_current_location\",\"arguments\":{\"include_address\":false}}}" \
    "$E2E_URL" 2>"$E2E_DIR/concurrent-$n.err" &
  requests+=($!)
done
wait "${requests[@]}"
for n in 1 2; do
  expect_jq "request $n of two at once gets the NMEA position" \
    ".id == $((5000 + n)) and .result.isError == false and (.result.content[0].text | fromjson | ((.latitude - $latitude) | fabs) < 0.0001)" \
    "$(cat "$E2E_DIR/concurrent-$n.json")"
done

e2e_finish
