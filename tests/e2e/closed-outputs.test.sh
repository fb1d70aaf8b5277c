#!/usr/bin/env bash
# Standard output, then standard error, on a pipe whose reader has gone (a launcher that
# stopped reading, `brimlet | head`, a closed ssh session): every write there fails, and
# the application goes on serving. New sessions and tool calls, each of which writes to
# the log (and, through the service view, may write elsewhere), are answered, and SIGTERM
# still ends the application with status 0.
source "$(dirname "$0")/lib.sh"

# serve_with_reader_gone STREAM: STREAM (stdout or stderr) goes to a pipe whose only reader
# is a process of this script's, which ends once the application serves.
serve_with_reader_gone() {
  local stream=$1 fifo="$E2E_DIR/$1.fifo" reader
  mkfifo "$fifo"
  cat "$fifo" >/dev/null &
  reader=$!
  if [[ $stream == stdout ]]; then E2E_STDOUT=$fifo; else E2E_STDERR=$fifo; fi
  e2e_start_app
  unset E2E_STDOUT E2E_STDERR
  kill "$reader"
  wait "$reader" 2>/dev/null  # the pipe's only reader is gone: the next write there meets a broken pipe
}

# The session count the service view shows: tools/call "server_info" of a session.
server_info() {
  e2e_call_tool "$1" server_info
  e2e_tool_text
}

for stream in stdout stderr; do
  serve_with_reader_gone "$stream"
  for round in 1 2 3; do
    session=$(e2e_open_session)
    expect_match "$stream: new session $round is opened" '^.+$' "$session"
    e2e_post '{"jsonrpc":"2.0","method":"notifications/initialized"}' "$session"
    expect_contains "$stream: a tool call in session $round is answered" \
      "Active Sessions: $round" "$(server_info "$session")"
  done
  if kill -0 "$E2E_PID" 2>/dev/null; then
    e2e_pass "$stream: the application lives on"
  else
    e2e_fail "$stream: the application lives on"
  fi
  kill -TERM "$E2E_PID"
  e2e_expect_exit 10
done

e2e_finish
