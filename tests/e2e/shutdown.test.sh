#!/usr/bin/env bash
# SIGTERM while a tool call runs a script that takes 30 s: the endpoint stops
# accepting at once and the process exits 0 within 5 s, the script ended
# (slow-tools.test.sh reads the answers such calls get).
source "$(dirname "$0")/lib.sh"

e2e_use_slow_script_runner 30

e2e_start_app '["mail"]'
session=$(e2e_open_session)
port=$E2E_PORT
curl -s -o /dev/null --max-time 40 -H 'Content-Type: application/json' -H 'Accept: application/json, text/event-stream' \
  -H "Mcp-Session-Id: $session" \
  --data-binary '{"jsonrpc":"2.0","id":2,"method":"tools/call","params":{"name":"mail_get_accounts","arguments":{}}}' \
  "$E2E_URL" &
call_pid=$!
for _ in $(seq 1 100); do [[ -f "$E2E_DIR/scripts/script-1.applescript" ]] && break; sleep 0.1; done
if [[ -f "$E2E_DIR/scripts/script-1.applescript" ]]; then
  e2e_pass "the tool call runs its script"
else
  e2e_fail "the tool call runs its script"
fi

kill -TERM "$E2E_PID"
# The process waits for the running call for a while: the refusal must come while it
# still runs, not from its exit.
refused=false
for _ in $(seq 1 30); do
  kill -0 "$E2E_PID" 2>/dev/null || break
  if ! (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; then
    kill -0 "$E2E_PID" 2>/dev/null && refused=true
    break
  fi
  sleep 0.1
done
if $refused; then
  e2e_pass "a new connection is refused soon after SIGTERM, while the process still runs"
else
  e2e_fail "a new connection is refused soon after SIGTERM, while the process still runs"
fi
e2e_expect_exit 5
kill "$call_pid" 2>/dev/null
wait "$call_pid" 2>/dev/null
e2e_finish
