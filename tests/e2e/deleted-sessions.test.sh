#!/usr/bin/env bash
# Calls racing the DELETE of their own session: every call that took effect (its event
# written) is answered 200 with its result, never 500, so a client has no reason to send
# it again. A call that comes after the DELETE opens a session of its own.
source "$(dirname "$0")/lib.sh"

config="$E2E_DIR/home/.config/app.zub.brimlet"
calendar="$E2E_DIR/home/.local/share/brimlet/calendars/personal"
mkdir -p "$config" "$calendar"
printf '{"calendars": "fullAccess", "reminders": "fullAccess"}\n' >"$config/permissions.json"
printf 'Personal' >"$calendar/displayname"

e2e_start_app '["calendar"]'

rounds=20
for round in $(seq 1 "$rounds"); do
  session=$(e2e_open_session)
  arguments="{\"title\":\"Race $round\",\"start_date\":\"2032-01-01T10:00:00Z\",\"end_date\":\"2032-01-01T11:00:00Z\"}"
  # One curl sends both at once, so the DELETE lands before, during or after the call's body.
  curl -s --max-time 20 --parallel --parallel-immediate \
    -o "$E2E_DIR/race-$round.body" -w '%{http_code}\n' \
    -H 'Content-Type: application/json' -H 'Accept: application/json, text/event-stream' \
    -H "Mcp-Session-Id: $session" \
    --data-binary "{\"jsonrpc\":\"2.0\",\"id\":$round,\"method\":\"tools/call\",\"params\":{\"name\":\"calendar_create_event\",\"arguments\":$arguments}}" \
    "$E2E_URL" \
    --next -o /dev/null -w '' -X DELETE -H "Mcp-Session-Id: $session" "$E2E_URL" >"$E2E_DIR/race-$round.status"
done

statuses=$(cat "$E2E_DIR"/race-*.status | sort | uniq -c | tr -s ' ' | tr '\n' ';')
expect_eq "every call racing its session's DELETE is answered 200" " $rounds 200;" "$statuses"
created=0
for round in $(seq 1 "$rounds"); do
  [[ -s "$E2E_DIR/race-$round.body" ]] &&
    jq -e --argjson id "$round" '.id == $id and .result.isError == false' "$E2E_DIR/race-$round.body" \
      >/dev/null 2>&1 && created=$((created + 1))
done
expect_eq "every call is answered with its event created" "$rounds" "$created"
expect_eq "each answered call wrote its event once" "$rounds" "$(find "$calendar" -name '*.ics' | wc -l)"

e2e_finish
