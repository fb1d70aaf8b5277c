#!/usr/bin/env bash
# Benchmark: the resident memory of the running binary around parallel calls on one large
# calendar file. Starts build/brimlet (private HOME, calendar access granted, a free port)
# with one calendar holding one 5 MB file of 10,000 events (as a calendar program exports a
# whole calendar), then for 8 and for 16 calls at once, first one-day listings
# ("calendar_list_events", the file's times changed before each round so every listing reads
# it anew) and then title edits ("calendar_update_event", each of another event), reports
# VmRSS before the round, the peak during it (VmHWM, reset before the round) and
# BENCH_SETTLE seconds (default 30) after its last answer.
# Environment: BENCH_SETTLE, BENCH_ROUNDS (default "8 16"), BENCH_SKIP_BUILD=1 to use the
# existing build/brimlet. Traffic goes to 127.0.0.1 only; the server is stopped at exit.
set -euo pipefail

ROOT=$(cd "$(dirname "$0")/.." && pwd)
cd "$ROOT"
exec </dev/null

SETTLE=${BENCH_SETTLE:-30}
ROUNDS=${BENCH_ROUNDS:-"8 16"}
WORK=$(mktemp -d "${TMPDIR:-/tmp}/brimlet-memory-bench.XXXXXX")
BRIMLET_PID=""

cleanup() {
  if [[ -n "$BRIMLET_PID" ]]; then
    kill -TERM "$BRIMLET_PID" 2>/dev/null || true
    for _ in $(seq 1 50); do kill -0 "$BRIMLET_PID" 2>/dev/null || break; sleep 0.1; done
    kill -KILL "$BRIMLET_PID" 2>/dev/null || true
    wait "$BRIMLET_PID" 2>/dev/null || true
  fi
  rm -rf "$WORK"
}
trap cleanup EXIT

free_port() {
  local port
  for _ in $(seq 1 200); do
    port=$((20000 + RANDOM % 40000))
    if ! (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; then echo "$port"; return 0; fi
  done
  return 1
}

status_mib() { awk -v key="$2:" '$1 == key { printf "%.0f", $2 / 1024 }' "/proc/$1/status"; }

post() { # BODY: prints the answer body
  curl -sS --max-time 600 "$URL" -H 'Content-Type: application/json' \
    -H 'Accept: application/json, text/event-stream' -H "Mcp-Session-Id: $SESSION" --data-binary "$1"
}

call() { # ID TOOL ARGUMENTS-JSON
  post "{\"jsonrpc\":\"2.0\",\"id\":$1,\"method\":\"tools/call\",\"params\":{\"name\":\"$2\",\"arguments\":$3}}"
}

write_calendar() { # FOLDER: 10,000 events in one file, one every 335 minutes from 2027 on
  python3 - "$1/large.ics" <<'EOF'
import datetime, sys
lines = ["BEGIN:VCALENDAR", "VERSION:2.0", "PRODID:-//bench//large export//EN"]
begin = datetime.datetime(2027, 1, 1, 8, 0)
for n in range(10000):
    start = begin + datetime.timedelta(minutes=335 * n)
    lines += ["BEGIN:VEVENT", f"UID:large-{n}", "DTSTAMP:20261201T090000Z",
              f"DTSTART;TZID=Europe/Berlin:{start:%Y%m%dT%H%M00}", f"DTEND;TZID=Europe/Berlin:{start:%Y%m%dT%H}5900",
              f"SUMMARY:Meeting {n}", f"LOCATION:Room {n % 40}\\, second floor\\, north wing",
              f"DESCRIPTION:Agenda for meeting {n}:\\n1. Minutes of the last meeting\\n2. Reports from the teams",
              " \\n3. Plans for the next quarter\\n4. Any other business\\nPlease bring the figures of your team",
              "CATEGORIES:Work,Meetings", "CLASS:PUBLIC", "TRANSP:OPAQUE", "SEQUENCE:0", "END:VEVENT"]
lines.append("END:VCALENDAR")
open(sys.argv[1], "w", newline="").write("\r\n".join(lines) + "\r\n")
EOF
}

if [[ "${BENCH_SKIP_BUILD:-0}" != 1 ]]; then
  # shellcheck source=scripts/build-env.sh
  source scripts/build-env.sh
  cmake --preset release >/dev/null
  cmake --build --preset release -j4 --target brimlet | tail -n 1
fi

PORT=$(free_port)
CALENDAR="$WORK/home/.local/share/brimlet/calendars/large"
mkdir -p "$WORK/home/.config/app.zub.brimlet" "$CALENDAR" "$WORK/runtime"
chmod 700 "$WORK/runtime"
echo "Large" >"$CALENDAR/displayname"
write_calendar "$CALENDAR"
printf '{"BrimletOnboardingCompleted": true, "BrimletMCPPort": %s, "BrimletEnabledFeatures": ["calendar"]}\n' "$PORT" \
  >"$WORK/home/.config/app.zub.brimlet/defaults.json"
echo '{"calendars": "fullAccess", "reminders": "fullAccess"}' >"$WORK/home/.config/app.zub.brimlet/permissions.json"
env -u DISPLAY -u WAYLAND_DISPLAY HOME="$WORK/home" XDG_CONFIG_HOME="$WORK/home/.config" \
  XDG_DATA_HOME="$WORK/home/.local/share" XDG_RUNTIME_DIR="$WORK/runtime" QT_QPA_PLATFORM=offscreen TZ=Europe/Berlin \
  "$ROOT/build/brimlet" >"$WORK/brimlet.log" 2>&1 &
BRIMLET_PID=$!
for _ in $(seq 1 200); do
  [[ "$(curl -s -o /dev/null --max-time 2 -w '%{http_code}' "http://127.0.0.1:$PORT/" || true)" != 000 ]] && break
  kill -0 "$BRIMLET_PID" 2>/dev/null || { tail -n 40 "$WORK/brimlet.log" >&2; exit 1; }
  sleep 0.1
done
URL="http://127.0.0.1:$PORT/mcp"
SESSION=$(curl -sS --max-time 10 -D - -o /dev/null "$URL" -H 'Content-Type: application/json' \
  -H 'Accept: application/json, text/event-stream' \
  --data-binary '{"jsonrpc":"2.0","id":0,"method":"initialize","params":{"protocolVersion":"2025-03-26","capabilities":{},"clientInfo":{"name":"bench","version":"1"}}}' |
  tr -d '\r' | awk -F': ' 'tolower($1) == "mcp-session-id" { print $2 }')
[[ -n "$SESSION" ]] || { echo "bench: no session" >&2; exit 1; }
post '{"jsonrpc":"2.0","method":"notifications/initialized"}' >/dev/null

# The ids of 16 events (a week of them), which also fills the store's cache once.
WEEK=$(call 1 calendar_list_events '{"start_date":"2027-03-01T00:00:00","end_date":"2027-03-08T00:00:00"}')
mapfile -t IDS < <(jq -r '.result.content[0].text' <<<"$WEEK" | sed -n '/^{/,$p' | jq -r '.events[].id' | head -n 16)
((${#IDS[@]} == 16)) || { echo "bench: expected 16 events, got ${#IDS[@]}: $WEEK" >&2; exit 1; }
sleep "$SETTLE"

round() { # KIND COUNT: runs COUNT calls at once and prints the figures
  local kind=$1 count=$2 index pids=() before peak after failures=0
  touch "$CALENDAR/large.ics"
  before=$(status_mib "$BRIMLET_PID" VmRSS)
  echo 5 >"/proc/$BRIMLET_PID/clear_refs"  # resets VmHWM to the present size
  for ((index = 0; index < count; index++)); do
    if [[ $kind == list ]]; then
      call $((100 + index)) calendar_list_events \
        "{\"start_date\":\"2027-0$((index % 9 + 1))-10T00:00:00\",\"end_date\":\"2027-0$((index % 9 + 1))-11T00:00:00\"}" \
        >"$WORK/answer-$index" &
    else
      call $((100 + index)) calendar_update_event \
        "{\"event_id\":\"${IDS[index]}\",\"title\":\"Edited $count $index $RANDOM\"}" >"$WORK/answer-$index" &
    fi
    pids+=($!)
  done
  for index in "${!pids[@]}"; do
    wait "${pids[index]}" || failures=$((failures + 1))
    jq -e '.result.isError == false' "$WORK/answer-$index" >/dev/null 2>&1 || failures=$((failures + 1))
  done
  peak=$(status_mib "$BRIMLET_PID" VmHWM)
  sleep "$SETTLE"
  after=$(status_mib "$BRIMLET_PID" VmRSS)
  printf '%-6s %3d at once: before %5s MiB, peak %5s MiB, %ss after %5s MiB%s\n' "$kind" "$count" "$before" "$peak" \
    "$SETTLE" "$after" "$([[ $failures == 0 ]] || echo ", $failures FAILED")"
}

echo "VmRSS after the first listing and ${SETTLE}s: $(status_mib "$BRIMLET_PID" VmRSS) MiB (load: $(cut -d' ' -f1-3 /proc/loadavg))"
for count in $ROUNDS; do
  round list "$count"
  round edit "$count"
done
