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
e2e_expect_exit 10
exec 7<&-
e2e_finish
