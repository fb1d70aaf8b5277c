#!/usr/bin/env bash
# SIGTERM and SIGINT end the application gracefully: it closes the endpoint and exits 0.
source "$(dirname "$0")/lib.sh"

# stop_with SIGNAL: sends the signal and waits (at most 20 s) for the exit; sets EXIT_STATUS.
stop_with() {
  kill -"$1" "$E2E_PID"
  local i
  for i in $(seq 1 200); do
    kill -0 "$E2E_PID" 2>/dev/null || break
    sleep 0.1
  done
  if kill -0 "$E2E_PID" 2>/dev/null; then
    EXIT_STATUS="still running after 20 s"
    return
  fi
  wait "$E2E_PID"
  EXIT_STATUS=$?
  E2E_PID=""
}

for signal in TERM INT; do
  e2e_start_app
  e2e_post '{"jsonrpc":"2.0","id":1,"method":"initialize","params":{}}'
  expect_eq "SIG$signal: the endpoint served before the signal" 200 "$HTTP_STATUS"
  port=$E2E_PORT
  stop_with "$signal"
  expect_eq "SIG$signal: the application exits with status 0" 0 "$EXIT_STATUS"
  if e2e_port_answers "$port"; then
    e2e_fail "SIG$signal: the port no longer answers"
  else
    e2e_pass "SIG$signal: the port no longer answers"
  fi
  e2e_stop_app
done

e2e_finish
