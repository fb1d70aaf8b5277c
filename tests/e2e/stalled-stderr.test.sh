#!/usr/bin/env bash
# With standard error a pipe that nobody reads, the log writer blocks in its write for
# good; SIGTERM still ends the application within a few seconds, with status 0 (the exit
# waits for the writer about a second, then goes on).
source "$(dirname "$0")/lib.sh"

mkfifo "$E2E_DIR/stderr.fifo"
exec 7<>"$E2E_DIR/stderr.fifo"  # keeps the pipe open without ever reading it
export E2E_STDERR="$E2E_DIR/stderr.fifo"
e2e_start_app

# Every request logs a few lines: a few hundred fill the pipe many times over.
curl -s -o /dev/null --max-time 60 "http://127.0.0.1:$E2E_PORT/mcp?request=[1-600]"
e2e_post '{"jsonrpc":"2.0","id":1,"method":"initialize","params":{}}'
expect_eq "the endpoint still serves with its log writer stuck" 200 "$HTTP_STATUS"

kill -TERM "$E2E_PID"
for _ in $(seq 1 100); do kill -0 "$E2E_PID" 2>/dev/null || break; sleep 0.1; done
if kill -0 "$E2E_PID" 2>/dev/null; then
  e2e_fail "the process is gone within 10 s of SIGTERM"
  e2e_stop_app
else
  e2e_pass "the process is gone within 10 s of SIGTERM"
  wait "$E2E_PID"
  expect_eq "the process exits with status 0" 0 "$?"
  E2E_PID=""
fi
exec 7<&-
e2e_finish
