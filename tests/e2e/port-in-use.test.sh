#!/usr/bin/env bash
# A start whose port is taken ends in the error state with the reason, and the application
# keeps running (so the switch can try again) until it is asked to quit.
source "$(dirname "$0")/lib.sh"

# Another program holds the port on every loopback address.
E2E_PORT=$(e2e_free_port) || exit 1
timeout 120 node -e '
  const server = require("net").createServer((socket) => socket.destroy());
  server.listen({ port: Number(process.argv[1]), host: "::", ipv6Only: false }, () => console.log("holding"));
' "$E2E_PORT" >"$E2E_DIR/holder.log" 2>&1 &
HOLDER_PID=$!
for _ in $(seq 1 100); do grep -q holding "$E2E_DIR/holder.log" && break; sleep 0.1; done
grep -q holding "$E2E_DIR/holder.log" || { echo "FAIL: could not hold port $E2E_PORT" >&2; cat "$E2E_DIR/holder.log" >&2; exit 1; }

e2e_launch_app
if e2e_wait_for_log "State changed to: error"; then
  e2e_pass "port taken: the service ends in the error state"
else
  e2e_fail "port taken: the service ends in the error state"
fi
if grep -F "State changed to: running" "$E2E_DIR/brimlet.log" >/dev/null; then
  e2e_fail "port taken: the service never reports running"
else
  e2e_pass "port taken: the service never reports running"
fi
if kill -0 "$E2E_PID" 2>/dev/null; then
  e2e_pass "port taken: the application keeps running"
else
  e2e_fail "port taken: the application keeps running"
fi

kill "$HOLDER_PID" 2>/dev/null
wait "$HOLDER_PID" 2>/dev/null

kill -TERM "$E2E_PID"
for _ in $(seq 1 200); do kill -0 "$E2E_PID" 2>/dev/null || break; sleep 0.1; done
if kill -0 "$E2E_PID" 2>/dev/null; then
  e2e_fail "port taken: SIGTERM ends the application"
else
  wait "$E2E_PID"
  expect_eq "port taken: SIGTERM ends the application with status 0" 0 "$?"
  E2E_PID=""
fi

e2e_finish
