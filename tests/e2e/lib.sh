# Shared helpers of the end-to-end tests. A test script sources this file and is run as
#   bash <script> <path-to-brimlet> <build-dir>
# It starts the real binary with a private HOME on a free port, talks to it only over
# loopback, and stops it at exit. Every wait here is bounded.

set -uo pipefail

E2E_BRIMLET=${1:?usage: $0 <path-to-brimlet> <build-dir>}
E2E_BUILD_DIR=${2:?usage: $0 <path-to-brimlet> <build-dir>}
E2E_BUILD_DIR=$(cd "$E2E_BUILD_DIR" && pwd)
E2E_BRIMLET=$(realpath "$E2E_BRIMLET")
E2E_NAME=$(basename "$0" .test.sh)
E2E_DIR=$(mktemp -d "${TMPDIR:-/tmp}/brimlet-e2e-$E2E_NAME.XXXXXX")
E2E_PORT=""
E2E_PID=""
E2E_SILENT_PID=""
E2E_PASSED=0
E2E_FAILED=0
E2E_URL=""
E2E_ANSWERS_WITHOUT_DATE_OR_SERVER=""

# Directory holding the npm clients (@modelcontextprotocol/sdk, mcp-remote).
e2e_node_modules() {
  local candidate
  for candidate in "${BRIMLET_E2E_NODE_MODULES:-}" "$E2E_BUILD_DIR/e2e-node/node_modules"; do
    if [[ -n "$candidate" && -d "$candidate/@modelcontextprotocol/sdk" ]]; then
      (cd "$candidate" && pwd)
      return 0
    fi
  done
  return 1
}

e2e_require_node_modules() {
  if ! E2E_NODE_MODULES=$(e2e_node_modules); then
    echo "FAIL: the npm clients are not installed; run scripts/test.sh, or:" >&2
    echo "  npm install --prefix $E2E_BUILD_DIR/e2e-node @modelcontextprotocol/sdk mcp-remote" >&2
    exit 1
  fi
  export E2E_NODE_MODULES
}

e2e_cleanup() {
  e2e_stop_app
  e2e_stop_silent_service
  rm -rf "$E2E_DIR"
}
trap e2e_cleanup EXIT

# ---- results ---------------------------------------------------------------

e2e_pass() { E2E_PASSED=$((E2E_PASSED + 1)); echo "ok: $1"; }
e2e_fail() {
  E2E_FAILED=$((E2E_FAILED + 1))
  echo "FAIL: $1" >&2
  [[ $# -gt 1 ]] && printf '  %s\n' "${@:2}" >&2
  return 0
}

# expect_eq DESCRIPTION EXPECTED ACTUAL
expect_eq() {
  if [[ "$2" == "$3" ]]; then e2e_pass "$1"; else e2e_fail "$1" "expected: $(printf %q "$2")" "actual:   $(printf %q "$3")"; fi
}

# expect_match DESCRIPTION EXTENDED-REGEX ACTUAL
expect_match() {
  if [[ "$3" =~ $2 ]]; then e2e_pass "$1"; else e2e_fail "$1" "expected to match: $2" "actual: $(printf %q "$3")"; fi
}

# expect_contains DESCRIPTION NEEDLE HAYSTACK
expect_contains() {
  if [[ "$3" == *"$2"* ]]; then e2e_pass "$1"; else e2e_fail "$1" "expected to contain: $2" "actual: $(printf %q "$3")"; fi
}

# expect_jq DESCRIPTION JQ-FILTER JSON-TEXT: the text must be JSON and the filter must
# yield true. jq itself reads no input as success, so an empty answer (a request that
# timed out, a server that said nothing) is refused here first.
expect_jq() {
  if [[ -z "${3//[[:space:]]/}" ]]; then
    e2e_fail "$1" "jq: $2" "json: (empty: no answer)"
  elif ! jq empty >/dev/null 2>&1 <<<"$3"; then
    e2e_fail "$1" "jq: $2" "not JSON: $3"
  elif jq -e "$2" >/dev/null 2>&1 <<<"$3"; then
    e2e_pass "$1"
  else
    e2e_fail "$1" "jq: $2" "json: $3"
  fi
}

# Ends the test: stops the app (it must exit 0 on SIGTERM), fails on any sanitizer
# report in its output, prints the counts and exits.
e2e_finish() {
  if [[ -n "$E2E_PID" ]]; then
    e2e_stop_app
    expect_eq "brimlet exits with status 0 on SIGTERM" 0 "$E2E_EXIT_STATUS"
  fi
  local report
  report=$(grep -E -m 5 'ERROR: (Address|Leak)Sanitizer|runtime error:|WARNING: ThreadSanitizer' "$E2E_DIR/brimlet.log" 2>/dev/null)
  if [[ -n "$report" ]]; then
    e2e_fail "brimlet's output has no sanitizer report" "$report"
  fi
  echo "e2e $E2E_NAME: $E2E_PASSED checks passed, $E2E_FAILED failed"
  if ((E2E_FAILED > 0)); then
    echo "--- brimlet output (last 60 lines) ---" >&2
    tail -n 60 "$E2E_DIR/brimlet.log" >&2 2>/dev/null || true
    exit 1
  fi
  exit 0
}

# ---- the application -------------------------------------------------------

# Prints a TCP port on 127.0.0.1 that nothing listens on.
e2e_free_port() {
  local port
  for _ in $(seq 1 200); do
    port=$((20000 + RANDOM % 12768))  # below the ephemeral range, which outgoing connections use
    if ! (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; then
      echo "$port"
      return 0
    fi
  done
  echo "e2e_free_port: no free port found" >&2
  return 1
}

# A service that accepts connections and never answers (a TLS handshake never ends either):
# e2e_start_silent_service ADDRESS. It writes the time (CLOCK_MONOTONIC) of each connection
# to $E2E_DIR/silent.accepted, a line each; once $E2E_DIR/silent.close exists it closes each
# new connection at once. Sets E2E_SILENT_PORT and E2E_SILENT_PID; e2e_stop_silent_service
# (or the exit) stops it. Fails when it is not listening within 10 s.
e2e_start_silent_service() {
  E2E_SILENT_PORT=$(e2e_free_port) || return 1
  python3 - "$1" "$E2E_SILENT_PORT" "$E2E_DIR/silent" <<'PY' &
import os, socket, sys, time
server = socket.socket()
server.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
server.bind((sys.argv[1], int(sys.argv[2])))
server.listen(256)
open(sys.argv[3] + ".ready", "w").close()
held = []
while True:
    connection, _ = server.accept()
    with open(sys.argv[3] + ".accepted", "a") as accepted:
        accepted.write("%.3f\n" % time.monotonic())
    if os.path.exists(sys.argv[3] + ".close"):
        connection.close()
    else:
        held.append(connection)
PY
  E2E_SILENT_PID=$!
  local attempt
  for attempt in $(seq 1 100); do
    [[ -f "$E2E_DIR/silent.ready" ]] && return 0
    sleep 0.1
  done
  echo "FAIL: the silent service did not start on $1" >&2
  return 1
}

e2e_stop_silent_service() {
  [[ -n "$E2E_SILENT_PID" ]] || return 0
  kill "$E2E_SILENT_PID" 2>/dev/null
  wait "$E2E_SILENT_PID" 2>/dev/null
  E2E_SILENT_PID=""
}

# Serves the files of a folder over HTTP on 127.0.0.1, standing in for the map and weather
# services: e2e_start_fake_web FOLDER. Sets E2E_FAKE_PORT and E2E_FAKE_PID (the caller's
# EXIT trap stops it); fails when it does not answer within 10 s.
e2e_start_fake_web() {
  E2E_FAKE_PORT=$(e2e_free_port) || return 1
  python3 -m http.server "$E2E_FAKE_PORT" --bind 127.0.0.1 --directory "$1" >"$E2E_DIR/fake.log" 2>&1 &
  E2E_FAKE_PID=$!
  for _ in $(seq 1 100); do
    (exec 3<>"/dev/tcp/127.0.0.1/$E2E_FAKE_PORT") 2>/dev/null && return 0
    sleep 0.1
  done
  echo "FAIL: the fake web service did not answer on port $E2E_FAKE_PORT" >&2
  return 1
}

# e2e_use_slow_script_runner SECONDS: puts the osascript double of tests/fixtures on PATH
# for the app, answering every script after SECONDS; the scripts it is given are kept as
# $E2E_DIR/scripts/script-<n>.applescript.
e2e_use_slow_script_runner() {
  local fixtures
  fixtures="$(cd "$(dirname "${BASH_SOURCE[0]}")/../fixtures" && pwd)"
  mkdir -p "$E2E_DIR/bin" "$E2E_DIR/scripts" "$E2E_DIR/replies"
  ln -s "$fixtures/osascript/fake-osascript" "$E2E_DIR/bin/osascript"
  printf 'sleep: %s\n---\n' "$1" >"$E2E_DIR/replies/1.reply"
  export PATH="$E2E_DIR/bin:$PATH"
  export FAKE_OSASCRIPT_REPLIES="$E2E_DIR/replies"
  export FAKE_OSASCRIPT_LOG="$E2E_DIR/scripts"
  unset BRIMLET_OSASCRIPT
}

# e2e_expect_exit SECONDS: the app, sent a signal, must be gone within SECONDS and exit
# with status 0 (SIGKILL after the bound).
e2e_expect_exit() {
  for _ in $(seq 1 $(($1 * 10))); do kill -0 "$E2E_PID" 2>/dev/null || break; sleep 0.1; done
  if kill -0 "$E2E_PID" 2>/dev/null; then
    e2e_fail "the process is gone within $1 s of the signal"
    e2e_stop_app
    return
  fi
  e2e_pass "the process is gone within $1 s of the signal"
  wait "$E2E_PID"
  expect_eq "the process exits with status 0" 0 "$?"
  E2E_PID=""
}

# Writes the user defaults: e2e_write_defaults [FEATURES-JSON-ARRAY]
# Onboarding counts as completed unless E2E_ONBOARDING_COMPLETED=false.
e2e_write_defaults() {
  local config="$E2E_DIR/home/.config/app.zub.brimlet"
  local completed=${E2E_ONBOARDING_COMPLETED:-true}
  mkdir -p "$config"
  if [[ $# -gt 0 ]]; then
    printf '{"BrimletOnboardingCompleted": %s, "BrimletMCPPort": %s, "BrimletEnabledFeatures": %s}\n' \
      "$completed" "$E2E_PORT" "$1" >"$config/defaults.json"
  else
    printf '{"BrimletOnboardingCompleted": %s, "BrimletMCPPort": %s}\n' "$completed" "$E2E_PORT" >"$config/defaults.json"
  fi
}

# True when something answers HTTP on the port.
e2e_port_answers() {
  local code
  code=$(curl -s -o /dev/null --max-time 2 -w '%{http_code}' "http://127.0.0.1:$1/" 2>/dev/null)
  [[ "$code" != "000" && -n "$code" ]]
}

# Launches brimlet in the background on E2E_PORT (a free port unless already set):
# e2e_launch_app [FEATURES-JSON-ARRAY]. Its output goes to $E2E_DIR/brimlet.log unless
# E2E_STDOUT names another file, its standard error there too unless E2E_STDERR does.
e2e_launch_app() {
  [[ -n "$E2E_PORT" ]] || E2E_PORT=$(e2e_free_port) || exit 1
  E2E_URL="http://localhost:$E2E_PORT/mcp"
  mkdir -p "$E2E_DIR/home/.config" "$E2E_DIR/home/.local/share" "$E2E_DIR/runtime"
  chmod 700 "$E2E_DIR/runtime"
  e2e_write_defaults "$@"
  env -u DISPLAY -u WAYLAND_DISPLAY \
    HOME="$E2E_DIR/home" \
    XDG_CONFIG_HOME="$E2E_DIR/home/.config" \
    XDG_DATA_HOME="$E2E_DIR/home/.local/share" \
    XDG_RUNTIME_DIR="$E2E_DIR/runtime" \
    QT_QPA_PLATFORM=offscreen \
    "$E2E_BRIMLET" </dev/null >>"${E2E_STDOUT:-$E2E_DIR/brimlet.log}" 2>>"${E2E_STDERR:-$E2E_DIR/brimlet.log}" &
  E2E_PID=$!
}

# Starts brimlet on a new free port: e2e_start_app [FEATURES-JSON-ARRAY]
# Waits (at most 20 s) until the endpoint answers.
e2e_start_app() {
  E2E_PORT=""
  e2e_launch_app "$@"
  local i
  for i in $(seq 1 200); do
    if e2e_port_answers "$E2E_PORT"; then
      echo "brimlet (pid $E2E_PID) serves $E2E_URL"
      return 0
    fi
    if ! kill -0 "$E2E_PID" 2>/dev/null; then
      echo "FAIL: brimlet exited before serving port $E2E_PORT" >&2
      cat "$E2E_DIR/brimlet.log" >&2
      E2E_PID=""
      exit 1
    fi
    sleep 0.1
  done
  echo "FAIL: brimlet did not answer on port $E2E_PORT within 20 s" >&2
  tail -n 60 "$E2E_DIR/brimlet.log" >&2
  exit 1
}

# Starts brimlet as e2e_start_app does, with its hard and soft open-file limits at
# LIMIT: e2e_start_app_with_file_limit LIMIT [FEATURES-JSON-ARRAY]
e2e_start_app_with_file_limit() {
  local limit=$1 real_brimlet=$E2E_BRIMLET
  shift
  printf '#!/bin/sh\nulimit -n %s\nexec "%s" "$@"\n' "$limit" "$real_brimlet" >"$E2E_DIR/limited-brimlet"
  chmod +x "$E2E_DIR/limited-brimlet"
  E2E_BRIMLET="$E2E_DIR/limited-brimlet"
  e2e_start_app "$@"
  E2E_BRIMLET=$real_brimlet
}

# e2e_wait_for_log TEXT [SECONDS=20]: waits until brimlet's output contains TEXT.
e2e_wait_for_log() {
  local deadline=$((SECONDS + ${2:-20}))
  while ((SECONDS < deadline)); do
    grep -qF -- "$1" "$E2E_DIR/brimlet.log" 2>/dev/null && return 0
    sleep 0.1
  done
  return 1
}

# Stops the app if it still runs (SIGTERM, then SIGKILL after 20 s); sets E2E_EXIT_STATUS
# to its exit status, or to a text when it had to be killed.
E2E_EXIT_STATUS=""
e2e_stop_app() {
  [[ -n "$E2E_PID" ]] || return 0
  kill -TERM "$E2E_PID" 2>/dev/null || true
  for _ in $(seq 1 200); do kill -0 "$E2E_PID" 2>/dev/null || break; sleep 0.1; done
  if kill -0 "$E2E_PID" 2>/dev/null; then
    kill -KILL "$E2E_PID" 2>/dev/null || true
    wait "$E2E_PID" 2>/dev/null
    E2E_EXIT_STATUS="killed: still running 20 s after SIGTERM"
  else
    wait "$E2E_PID" 2>/dev/null
    E2E_EXIT_STATUS=$?
  fi
  E2E_PID=""
}

# ---- HTTP ------------------------------------------------------------------

# e2e_http METHOD URL [CURL-ARGS...]: one request; sets HTTP_STATUS, HTTP_HEADERS
# (raw header block, CR removed) and HTTP_BODY.
e2e_http() {
  local method=$1 url=$2
  shift 2
  local headers="$E2E_DIR/last.headers" body="$E2E_DIR/last.body"
  : >"$headers"
  : >"$body"
  if [[ "$method" == HEAD ]]; then
    HTTP_STATUS=$(curl -sS --max-time 10 -I -D "$headers" -o /dev/null -w '%{http_code}' "$@" "$url" 2>"$E2E_DIR/curl.err")
  else
    HTTP_STATUS=$(curl -sS --max-time 10 -X "$method" -D "$headers" -o "$body" -w '%{http_code}' "$@" "$url" 2>"$E2E_DIR/curl.err")
  fi
  [[ "$HTTP_STATUS" == 000 ]] && echo "curl: $method $url: $(cat "$E2E_DIR/curl.err")" >&2
  HTTP_HEADERS=$(tr -d '\r' <"$headers")
  HTTP_BODY=$(cat "$body")
  # Every answer must carry "Date" and "Server: brimlet-mcp-server"; remember those that did not.
  if [[ "$HTTP_STATUS" != 000 ]] && { ! grep -qi '^date: ' <<<"$HTTP_HEADERS" ||
    ! grep -qxi 'server: brimlet-mcp-server' <<<"$HTTP_HEADERS"; }; then
    E2E_ANSWERS_WITHOUT_DATE_OR_SERVER+="$method $url -> $HTTP_STATUS; "
  fi
}

# e2e_post JSON [SESSION-ID] [CURL-ARGS...]: POST one JSON-RPC message to the endpoint.
e2e_post() {
  local json=$1 session=${2:-}
  shift $(($# < 2 ? $# : 2))
  local args=(-H 'Content-Type: application/json' -H 'Accept: application/json, text/event-stream' --data-binary "$json")
  [[ -n "$session" ]] && args+=(-H "Mcp-Session-Id: $session")
  e2e_http POST "$E2E_URL" "${args[@]}" "$@"
}

# e2e_call_tool SESSION TOOL [ARGUMENTS-JSON]: a "tools/call" in the session, with an id
# of its own; the answer is in HTTP_STATUS / HTTP_BODY. e2e_tool_text prints its text.
E2E_NEXT_ID=1000
e2e_call_tool() {
  local session=$1 tool=$2 arguments=${3:-'{}'}
  E2E_NEXT_ID=$((E2E_NEXT_ID + 1))
  e2e_post "{\"jsonrpc\":\"2.0\",\"id\":$E2E_NEXT_ID,\"method\":\"tools/call\",\"params\":{\"name\":\"$tool\",\"arguments\":$arguments}}" "$session"
}
e2e_tool_text() { jq -r '.result.content[0].text' <<<"$HTTP_BODY"; }

# e2e_header NAME: the value of the named header of the last answer (first one), or empty.
e2e_header() {
  awk -v name="$(tr '[:upper:]' '[:lower:]' <<<"$1")" '
    BEGIN { FS = ": " }
    { key = tolower($1) }
    key == name { sub(/^[^:]*: ?/, ""); print; exit }' <<<"$HTTP_HEADERS"
}

# Opens an initialized session and prints its id.
e2e_open_session() {
  e2e_post '{"jsonrpc":"2.0","id":1,"method":"initialize","params":{"protocolVersion":"2024-11-05","capabilities":{},"clientInfo":{"name":"e2e","version":"1"}}}'
  e2e_header Mcp-Session-Id
}
