#!/usr/bin/env bash
# Tool calls that wait hold up no one else, and do not outlive the app:
# - four geocoding calls to a service that accepts and never answers leave a
#   fifth client's calendar_list answered at once;
# - eight slow scripts in eight sessions all run at the same time;
# - SIGTERM while they run ends every script (no runner process is left) and
#   answers every waiting client that Brimlet quit before its script finished.
source "$(dirname "$0")/lib.sh"

# A service that accepts connections, holds them and never answers.
e2e_start_silent_service 127.0.0.1 || exit 1
held() { cat "$E2E_DIR/silent.accepted" 2>/dev/null | wc -l; }

e2e_use_slow_script_runner 30
mkdir -p "$E2E_DIR/answers"
export BRIMLET_NOMINATIM_URL="http://127.0.0.1:$E2E_SILENT_PORT"

config="$E2E_DIR/home/.config/app.zub.brimlet"
mkdir -p "$config" "$E2E_DIR/home/.local/share/brimlet/calendars/personal"
printf '{"calendars": "fullAccess", "location": "authorizedAlways"}\n' >"$config/permissions.json"
printf 'Personal' >"$E2E_DIR/home/.local/share/brimlet/calendars/personal/displayname"

e2e_start_app '["maps", "calendar", "mail"]'

# call_in_background NAME TOOL ARGUMENTS-JSON: a tools/call in a session of its
# own; its answer goes to answers/NAME.json, its curl's pid to CALL_PIDS.
CALL_PIDS=()
call_in_background() {
  local session
  session=$(e2e_open_session)
  curl -s --max-time 60 -o "$E2E_DIR/answers/$1.json" -H 'Content-Type: application/json' \
    -H 'Accept: application/json, text/event-stream' -H "Mcp-Session-Id: $session" \
    --data-binary "{\"jsonrpc\":\"2.0\",\"id\":2,\"method\":\"tools/call\",\"params\":{\"name\":\"$2\",\"arguments\":$3}}" \
    "$E2E_URL" &
  CALL_PIDS+=($!)
}

# expect_answer DESCRIPTION JQ-FILTER JSON-TEXT: as expect_jq, but an empty
# text (no answer at all) fails too.
expect_answer() {
  if [[ -n "$3" ]] && jq -e "$2" >/dev/null 2>&1 <<<"$3"; then e2e_pass "$1"; else e2e_fail "$1" "jq: $2" "json: $3"; fi
}

# wait_for_calls: waits (at most 30 s) until every call in CALL_PIDS has ended.
wait_for_calls() {
  local pid
  for _ in $(seq 1 300); do
    for pid in "${CALL_PIDS[@]}"; do kill -0 "$pid" 2>/dev/null && break; pid=""; done
    [[ -z "$pid" ]] && break
    sleep 0.1
  done
  for pid in "${CALL_PIDS[@]}"; do wait "$pid" 2>/dev/null; done
  CALL_PIDS=()
}

for index in 1 2 3 4; do call_in_background "geocode-$index" geocode_address '{"address":"Berlin"}'; done
for _ in $(seq 1 200); do [[ "$(held)" == 4 ]] && break; sleep 0.1; done
expect_eq "four geocoding calls wait on the silent service" 4 "$(held)"

# The geocoding calls would wait 15 s for the service; the calendar call is
# answered well within e2e_http's 10 s.
session=$(e2e_open_session)
e2e_call_tool "$session" calendar_list
expect_eq "a fifth client's calendar_list is answered meanwhile" 200 "$HTTP_STATUS"
expect_answer "it lists the calendar" '.result.content[0].text | contains("Personal")' "$HTTP_BODY"

# The silent service goes away: the geocoding calls fail at once.
e2e_stop_silent_service
wait_for_calls

for index in 1 2 3 4; do call_in_background "send-$index" mail_send '{"to":["ann@example.com"],"subject":"Hi","content":"Body"}'; done
for index in 1 2 3 4; do call_in_background "accounts-$index" mail_get_accounts '{}'; done
script_count() { find "$E2E_DIR/scripts" -name 'script-*.applescript' | wc -l; }
deadline=$((SECONDS + 20))
while (($(script_count) < 8 && SECONDS < deadline)); do sleep 0.1; done
expect_eq "eight slow scripts of eight sessions start" 8 "$(script_count)"
waiting=0
for pid in "${CALL_PIDS[@]}"; do kill -0 "$pid" 2>/dev/null && waiting=$((waiting + 1)); done
expect_eq "they run at once: no call has ended yet" 8 "$waiting"

kill -TERM "$E2E_PID"
e2e_expect_exit 20
wait_for_calls
expect_eq "no script runner is left running" "" "$(pgrep -f "$E2E_DIR/bin/osascript")"
quit="Brimlet quit before the script finished; whether it took effect is unknown"
for index in 1 2 3 4; do
  expect_answer "waiting send $index is answered that Brimlet quit" \
    ".result.isError == true and .result.content[0].text == \"Failed to send email: $quit\"" \
    "$(cat "$E2E_DIR/answers/send-$index.json" 2>/dev/null)"
  expect_answer "waiting accounts call $index is answered that Brimlet quit" \
    ".result.isError == true and .result.content[0].text == \"Failed to get mail accounts: $quit\"" \
    "$(cat "$E2E_DIR/answers/accounts-$index.json" 2>/dev/null)"
done
expect_eq "each ended script is logged" 8 "$(grep -c "Ended a script still running: $quit" "$E2E_DIR/brimlet.log")"
e2e_finish
