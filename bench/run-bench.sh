#!/usr/bin/env bash
# Benchmark: Brimlet's MCP endpoint against the official SDK's streamable HTTP server.
# Builds the release binary, starts it (private HOME, all eight features enabled, a free
# port) and the peer (bench/peer-server.mjs), drives both with wrk (bench/mcp.lua):
# "tools/call" of "server_info", "tools/call" of "calendar_list" (an empty calendar folder)
# and "tools/list", at 1 and at 8 connections; then reads
# Brimlet's RSS idle and after 10,000 sessions. Prints a table, the ratios and the targets.
# Environment: BENCH_DURATION (seconds per run, default 10), BENCH_SESSIONS (default 10000),
# BENCH_SKIP_BUILD=1 to use the existing build/brimlet.
# Traffic goes to 127.0.0.1 only; every wait is bounded; both servers are stopped at exit.
set -euo pipefail

ROOT=$(cd "$(dirname "$0")/.." && pwd)
cd "$ROOT"
exec </dev/null

DURATION=${BENCH_DURATION:-10}
SESSIONS=${BENCH_SESSIONS:-10000}
THREADS_8=$(($(nproc) < 4 ? $(nproc) : 4))
WORK=$(mktemp -d "${TMPDIR:-/tmp}/brimlet-bench.XXXXXX")
BRIMLET_PID=""
PEER_PID=""

cleanup() {
  local pid
  for pid in "$BRIMLET_PID" "$PEER_PID"; do
    [[ -n "$pid" ]] && kill -TERM "$pid" 2>/dev/null || true
  done
  for pid in "$BRIMLET_PID" "$PEER_PID"; do
    [[ -n "$pid" ]] || continue
    for _ in $(seq 1 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
    kill -KILL "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  done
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

wait_for_port() { # PORT PID NAME
  for _ in $(seq 1 200); do
    [[ "$(curl -s -o /dev/null --max-time 2 -w '%{http_code}' "http://127.0.0.1:$1/" || true)" != 000 ]] && return 0
    kill -0 "$2" 2>/dev/null || { echo "bench: $3 exited" >&2; return 1; }
    sleep 0.1
  done
  echo "bench: $3 did not answer on port $1 within 20 s" >&2
  return 1
}

rss_kb() { awk '/^VmRSS:/ { print $2 }' "/proc/$1/status"; }

# open_session URL [PROTOCOL-HEADER]: initialize + notifications/initialized; prints the id.
open_session() {
  local url=$1 extra=() id
  [[ -n "${2:-}" ]] && extra=(-H "MCP-Protocol-Version: $2")
  id=$(curl -sS --max-time 10 -D - -o /dev/null "$url" -H 'Content-Type: application/json' \
    -H 'Accept: application/json, text/event-stream' \
    --data-binary '{"jsonrpc":"2.0","id":0,"method":"initialize","params":{"protocolVersion":"2024-11-05","capabilities":{},"clientInfo":{"name":"bench","version":"1"}}}' |
    tr -d '\r' | awk -F': ' 'tolower($1) == "mcp-session-id" { print $2 }')
  [[ -n "$id" ]] || { echo "bench: no session from $url" >&2; return 1; }
  curl -sS --max-time 10 -o /dev/null "$url" -H 'Content-Type: application/json' \
    -H 'Accept: application/json, text/event-stream' -H "Mcp-Session-Id: $id" "${extra[@]}" \
    --data-binary '{"jsonrpc":"2.0","method":"notifications/initialized"}'
  echo "$id"
}

# post URL SESSION BODY [PROTOCOL-HEADER]: prints the answer body.
post() {
  local extra=()
  [[ -n "${4:-}" ]] && extra=(-H "MCP-Protocol-Version: $4")
  curl -sS --max-time 10 "$1" -H 'Content-Type: application/json' -H 'Accept: application/json, text/event-stream' \
    -H "Mcp-Session-Id: $2" "${extra[@]}" --data-binary "$3"
}

echo "== build"
if [[ "${BENCH_SKIP_BUILD:-0}" != 1 ]]; then
  bash scripts/install-deps.sh
  # shellcheck source=scripts/build-env.sh
  source scripts/build-env.sh
  cmake --preset release >/dev/null
  cmake --build --preset release | tail -n 1
fi
bash scripts/install-npm-clients.sh "$ROOT/build/e2e-node"
NODE_MODULES="$ROOT/build/e2e-node/node_modules"

echo "== start"
BRIMLET_PORT=$(free_port)
PEER_PORT=$(free_port)
mkdir -p "$WORK/home/.config/app.zub.brimlet" "$WORK/home/.local/share/brimlet/calendars" "$WORK/runtime"
chmod 700 "$WORK/runtime"
printf '{"BrimletOnboardingCompleted": true, "BrimletMCPPort": %s, "BrimletEnabledFeatures": %s}\n' "$BRIMLET_PORT" \
  '["reminders","calendar","music","weather","notes","mail","maps","messages"]' \
  >"$WORK/home/.config/app.zub.brimlet/defaults.json"
echo '{"calendars": "fullAccess", "reminders": "fullAccess"}' >"$WORK/home/.config/app.zub.brimlet/permissions.json"
env -u DISPLAY -u WAYLAND_DISPLAY HOME="$WORK/home" XDG_CONFIG_HOME="$WORK/home/.config" \
  XDG_DATA_HOME="$WORK/home/.local/share" XDG_RUNTIME_DIR="$WORK/runtime" QT_QPA_PLATFORM=offscreen \
  "$ROOT/build/brimlet" >"$WORK/brimlet.log" 2>&1 &
BRIMLET_PID=$!
node bench/peer-server.mjs "$PEER_PORT" "$NODE_MODULES" >"$WORK/peer.log" 2>&1 &
PEER_PID=$!
wait_for_port "$BRIMLET_PORT" "$BRIMLET_PID" brimlet || { tail -n 40 "$WORK/brimlet.log" >&2; exit 1; }
wait_for_port "$PEER_PORT" "$PEER_PID" peer || { tail -n 40 "$WORK/peer.log" >&2; exit 1; }
sleep 1
RSS_IDLE=$(rss_kb "$BRIMLET_PID")

BRIMLET_URL="http://127.0.0.1:$BRIMLET_PORT/mcp"
PEER_URL="http://127.0.0.1:$PEER_PORT/mcp"
BRIMLET_SESSION=$(open_session "$BRIMLET_URL")
PEER_SESSION=$(open_session "$PEER_URL" 2024-11-05)

# Both must answer the benchmarked requests correctly before they are timed.
for target in brimlet peer; do
  if [[ $target == brimlet ]]; then url=$BRIMLET_URL session=$BRIMLET_SESSION protocol=""; else
    url=$PEER_URL session=$PEER_SESSION protocol=2024-11-05; fi
  call=$(post "$url" "$session" '{"jsonrpc":"2.0","id":1,"method":"tools/call","params":{"name":"server_info","arguments":{}}}' "$protocol")
  list=$(post "$url" "$session" '{"jsonrpc":"2.0","id":2,"method":"tools/list","params":{}}' "$protocol")
  calendars=$(post "$url" "$session" '{"jsonrpc":"2.0","id":3,"method":"tools/call","params":{"name":"calendar_list","arguments":{}}}' "$protocol")
  jq -e '.result.isError == false' >/dev/null <<<"$call" || { echo "bench: $target tools/call failed: $call" >&2; exit 1; }
  jq -e '.result.isError == false' >/dev/null <<<"$calendars" ||
    { echo "bench: $target calendar_list failed: $calendars" >&2; exit 1; }
  printf '%-8s tools/list: %s tools, %s bytes; tools/call server_info: %s bytes\n' "$target" \
    "$(jq '.result.tools | length' <<<"$list")" "${#list}" "${#call}"
done

declare -A RPS P50 P99
# The benchmarked requests: "tools/call" of a tool (call:NAME), or "tools/list".
CASES=(call:server_info call:calendar_list tools/list)
run_wrk() { # TARGET CASE CONNECTIONS
  local target=$1 request=$2 connections=$3 url session protocol threads line method=tools/list tool=""
  if [[ $request == call:* ]]; then method=tools/call tool=${request#call:}; fi
  if [[ $target == brimlet ]]; then url=$BRIMLET_URL session=$BRIMLET_SESSION protocol=""; else
    url=$PEER_URL session=$PEER_SESSION protocol=2024-11-05; fi
  threads=$((connections == 1 ? 1 : THREADS_8))
  line=$(MCP_SESSION_ID=$session MCP_METHOD=$method MCP_TOOL=$tool MCP_PROTOCOL_VERSION=$protocol \
    timeout $((DURATION + 30)) wrk -t "$threads" -c "$connections" -d "${DURATION}s" --latency \
    -s bench/mcp.lua "$url" | grep '^RESULT')
  [[ "$line" =~ rps=([0-9.]+)\ p50_us=([0-9]+)\ p99_us=([0-9]+)\ non2xx=([0-9]+)\ errors=([0-9]+) ]] ||
    { echo "bench: wrk gave no result for $target $request" >&2; exit 1; }
  local key="$target/$request/$connections"
  RPS[$key]=${BASH_REMATCH[1]}
  P50[$key]=${BASH_REMATCH[2]}
  P99[$key]=${BASH_REMATCH[3]}
  if ((BASH_REMATCH[4] + BASH_REMATCH[5] > 0)); then
    echo "bench: $key had ${BASH_REMATCH[4]} non-2xx answers and ${BASH_REMATCH[5]} socket errors" >&2
  fi
  printf '  %-36s %10.0f req/s   p50 %6d us   p99 %6d us\n' "$key" "${RPS[$key]}" "${P50[$key]}" "${P99[$key]}"
}

echo "== load (${DURATION}s per run; wrk threads at 8 connections: $THREADS_8)"
for request in "${CASES[@]}"; do
  for connections in 1 8; do
    run_wrk brimlet "$request" "$connections"
    run_wrk peer "$request" "$connections"
  done
done

echo "== sessions"
RSS_BEFORE=$(rss_kb "$BRIMLET_PID")
SESSION_RESULT=$(timeout 330 node bench/open-sessions.mjs "$BRIMLET_URL" "$SESSIONS" 8)
sleep 1
RSS_AFTER=$(rss_kb "$BRIMLET_PID")
OPENED=$(sed -n 's/.*sessions=\([0-9]*\).*/\1/p' <<<"$SESSION_RESULT")
echo "  brimlet: $SESSION_RESULT"

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.1f", (b > 0 ? a / b : 0) }'; }
verdict() { if [[ "$1" == 1 ]]; then echo "met"; else echo "MISSED"; fi; }

echo
echo "== results"
printf '%-18s %5s | %12s %9s %9s | %12s %9s %9s | %7s\n' request conns "brimlet rps" "p50 us" "p99 us" "peer rps" "p50 us" "p99 us" ratio
for request in "${CASES[@]}"; do
  for connections in 1 8; do
    b="brimlet/$request/$connections" p="peer/$request/$connections"
    printf '%-18s %5s | %12.0f %9d %9d | %12.0f %9d %9d | %6sx\n' "$request" "$connections" \
      "${RPS[$b]}" "${P50[$b]}" "${P99[$b]}" "${RPS[$p]}" "${P50[$p]}" "${P99[$p]}" "$(ratio "${RPS[$b]}" "${RPS[$p]}")"
  done
done
PER_SESSION=$(awk -v a="$RSS_AFTER" -v b="$RSS_BEFORE" -v n="${OPENED:-0}" 'BEGIN { printf "%.2f", (n > 0 ? (a - b) / n : 0) }')
echo
echo "brimlet RSS: idle ${RSS_IDLE} KB; before sessions ${RSS_BEFORE} KB; after ${OPENED:-0} sessions ${RSS_AFTER} KB; ${PER_SESSION} KB per session"

echo
echo "== targets"
ratio_call=$(ratio "${RPS[brimlet/call:server_info/8]}" "${RPS[peer/call:server_info/8]}")
ratio_list=$(ratio "${RPS[brimlet/tools/list/8]}" "${RPS[peer/tools/list/8]}")
ratio_calendar=$(ratio "${RPS[brimlet/call:calendar_list/8]}" "${RPS[peer/call:calendar_list/8]}")
printf '  throughput >= 10x the peer at 8 connections: tools/call server_info %sx, tools/list %sx: %s\n' \
  "$ratio_call" "$ratio_list" \
  "$(verdict "$(awk -v a="$ratio_call" -v b="$ratio_list" 'BEGIN { print (a >= 10 && b >= 10) }')")"
printf '  throughput >= 5x the peer at 8 connections: tools/call calendar_list %sx: %s\n' "$ratio_calendar" \
  "$(verdict "$(awk -v a="$ratio_calendar" 'BEGIN { print (a >= 5) }')")"
p99_call=${P99[brimlet/call:server_info/1]}
p99_list=${P99[brimlet/tools/list/1]}
printf '  p99 < 1 ms at 1 connection: tools/call server_info %d us, tools/list %d us: %s\n' "$p99_call" "$p99_list" \
  "$(verdict $((p99_call < 1000 && p99_list < 1000)))"
printf '  RSS per idle session <= 2 KB: %s KB: %s\n' "$PER_SESSION" \
  "$(verdict "$(awk -v a="$PER_SESSION" 'BEGIN { print (a <= 2) }')")"
