#!/usr/bin/env bash
# The endpoint against hostile input: deep nesting, large bodies and heads, odd
# Host fields and targets, a foreign origin with a large body, and more silent
# connections than the usual file limit. Each is answered as it should be and
# the endpoint goes on serving.
source "$(dirname "$0")/lib.sh"

# raw_exchange REQUEST-FILE: sends the bytes to the endpoint over a plain socket
# (bounded: 10 s) and prints the answer's status, its "Connection" field and its
# body, one per line.
raw_exchange() {
  python3 - "$E2E_PORT" "$1" <<'PY'
import socket, sys
port, path = int(sys.argv[1]), sys.argv[2]
with open(path, "rb") as f:
    data = f.read()
s = socket.create_connection(("127.0.0.1", port), timeout=10)
s.sendall(data)
answer = b""
try:
    while b"\r\n\r\n" not in answer or len(answer) < answer.index(b"\r\n\r\n") + 4 + int(
            next((l.split(b":")[1] for l in answer.split(b"\r\n") if l.lower().startswith(b"content-length:")), b"0")):
        piece = s.recv(65536)
        if not piece:
            break
        answer += piece
except OSError:
    pass
head, _, body = answer.partition(b"\r\n\r\n")
lines = head.split(b"\r\n")
status = lines[0].split(b" ")[1].decode() if lines and lines[0] else "none"
connection = next((l.split(b":", 1)[1].strip().decode() for l in lines[1:] if l.lower().startswith(b"connection:")), "")
print(status)
print(connection)
print(body.decode(errors="replace"))
PY
}

# deep_json DEPTH PREFIX SUFFIX: writes PREFIX, DEPTH nested arrays, SUFFIX to stdout.
deep_json() {
  python3 -c 'import sys; d=int(sys.argv[1]); sys.stdout.write(sys.argv[2] + "["*d + "]"*d + sys.argv[3])' "$@"
}

e2e_start_app
session=$(e2e_open_session)
e2e_post '{"jsonrpc":"2.0","id":5,"method":"ping",' "$session"
expect_eq "invalid JSON is answered 400" 400 "$HTTP_STATUS"
invalid_answer=$HTTP_BODY

# ---- nesting ----------------------------------------------------------------
deep_json 100000 '{"jsonrpc":"2.0","id":6,"method":"ping","params":' '}' >"$E2E_DIR/deep-params.json"
e2e_post "@$E2E_DIR/deep-params.json" "$session"
expect_eq "params nested 100,000 deep get invalid JSON's status" 400 "$HTTP_STATUS"
expect_eq "params nested 100,000 deep get invalid JSON's body" "$invalid_answer" "$HTTP_BODY"

deep_json 100000 '{"jsonrpc":"2.0","id":7,"method":"tools/call","params":{"name":"server_info","arguments":{"a":' '}}}' \
  >"$E2E_DIR/deep-arguments.json"
e2e_post "@$E2E_DIR/deep-arguments.json" "$session"
expect_eq "tool arguments nested 100,000 deep get invalid JSON's status" 400 "$HTTP_STATUS"
expect_eq "tool arguments nested 100,000 deep get invalid JSON's body" "$invalid_answer" "$HTTP_BODY"

deep_json 100 '{"jsonrpc":"2.0","id":8,"method":"ping","params":{"a":' '}}' >"$E2E_DIR/nested-100.json"
e2e_post "@$E2E_DIR/nested-100.json" "$session"
expect_eq "params nested 100 deep are served" 200 "$HTTP_STATUS"

# ---- body size --------------------------------------------------------------
printf 'POST /mcp HTTP/1.1\r\nHost: localhost:%s\r\nContent-Type: application/json\r\nContent-Length: 16777217\r\n\r\n' \
  "$E2E_PORT" >"$E2E_DIR/over-length.http"
mapfile -t answer < <(raw_exchange "$E2E_DIR/over-length.http")
expect_eq "a Content-Length over 16 MiB is answered 413 before any body" 413 "${answer[0]}"
expect_eq "the 413 closes the connection" close "${answer[1]}"
expect_eq "the 413 has the JSON error body" '{"error":{"message":"The request body is larger than 16777216 bytes"}}' "${answer[2]}"

head -c 17000000 /dev/zero | tr '\0' ' ' >"$E2E_DIR/large.json"
e2e_post "@$E2E_DIR/large.json" "$session"
expect_eq "a 17 MB body is answered 413" 413 "$HTTP_STATUS"
e2e_post "@$E2E_DIR/large.json" "$session" -H 'Transfer-Encoding: chunked'
expect_eq "a chunked 17 MB body is answered 413" 413 "$HTTP_STATUS"
expect_eq "the chunked 413 has the JSON content type" "application/json; charset=utf-8" "$(e2e_header Content-Type)"

python3 -c 'import sys; sys.stdout.write("{\"jsonrpc\":\"2.0\",\"id\":9,\"method\":\"ping\",\"params\":{\"content\":\"" + "m"*5000000 + "\"}}")' \
  >"$E2E_DIR/mail-sized.json"
e2e_post "@$E2E_DIR/mail-sized.json" "$session"
expect_eq "a 5 MB message is served" 200 "$HTTP_STATUS"

# ---- head size --------------------------------------------------------------
long=$(head -c 70000 /dev/zero | tr '\0' 'v')
e2e_post '{"jsonrpc":"2.0","id":10,"method":"ping"}' "$session" -H "X-Long: $long"
expect_eq "a 70 KB header field is answered 431" 431 "$HTTP_STATUS"
fields=()
for i in $(seq 1 101); do fields+=(-H "X-Field-$i: v"); done
e2e_post '{"jsonrpc":"2.0","id":11,"method":"ping"}' "$session" "${fields[@]}"
expect_eq "more than 100 header fields are answered 431" 431 "$HTTP_STATUS"

# ---- Host, target, Origin ---------------------------------------------------
printf 'POST /mcp HTTP/1.1\r\nHost: localhost:%s\r\nHost: localhost:%s\r\nContent-Length: 2\r\n\r\n{}' \
  "$E2E_PORT" "$E2E_PORT" >"$E2E_DIR/two-hosts.http"
mapfile -t answer < <(raw_exchange "$E2E_DIR/two-hosts.http")
expect_eq "two Host fields are answered 400" 400 "${answer[0]}"
printf 'POST /mcp HTTP/1.1\r\nContent-Length: 2\r\n\r\n{}' >"$E2E_DIR/no-host.http"
mapfile -t answer < <(raw_exchange "$E2E_DIR/no-host.http")
expect_eq "a request without Host is answered 400" 400 "${answer[0]}"

e2e_post '{"jsonrpc":"2.0","id":12,"method":"ping"}' "$session" --request-target "http://localhost:$E2E_PORT/mcp"
expect_eq "an absolute-form target is routed by its path" 200 "$HTTP_STATUS"

printf 'POST /mcp HTTP/1.1\r\nHost: localhost:%s\r\nOrigin: http://attacker.example\r\nContent-Length: 10485760\r\n\r\n' \
  "$E2E_PORT" >"$E2E_DIR/foreign-origin.http"
mapfile -t answer < <(raw_exchange "$E2E_DIR/foreign-origin.http")
expect_eq "a foreign origin is refused before its 10 MB body is sent" 403 "${answer[0]}"
expect_eq "the refusal has the JSON error body" '{"error":{"message":"Forbidden"}}' "${answer[2]}"

e2e_post '{"jsonrpc":"2.0","id":13,"method":"ping"}' "$session"
expect_eq "the endpoint serves on after all of it" 200 "$HTTP_STATUS"
limits=$(awk '/Max open files/ { print ($4 == $5) ? "raised" : $4 " of " $5 }' "/proc/$E2E_PID/limits")
expect_eq "the soft open-file limit is raised to the hard limit" raised "$limits"
e2e_stop_app
expect_eq "brimlet exits with status 0 on SIGTERM" 0 "$E2E_EXIT_STATUS"

# ---- silent connections -----------------------------------------------------
# With a hard limit of 1,024 files, 1,100 silent connections use up every
# descriptor; the head time-out frees them and a new client is served.
e2e_start_app_with_file_limit 1024
# The connections go out a hundred at a time, each hundred made (or 5 s gone) before the
# next: all at once, most would wait for the retries of a full accept queue, and the
# first would reach their time-out before the last came in.
python3 - "$E2E_PORT" "$E2E_DIR/silent.ready" "$E2E_DIR/silent.done" <<'PY' &
import os, resource, select, socket, sys, time
port, ready, done = int(sys.argv[1]), sys.argv[2], sys.argv[3]
soft, hard = resource.getrlimit(resource.RLIMIT_NOFILE)
resource.setrlimit(resource.RLIMIT_NOFILE, (min(hard, 4096), hard))
sockets = []
for _ in range(11):
    poller, pending = select.poll(), set()
    for _ in range(100):
        s = socket.socket()
        s.setblocking(False)
        s.connect_ex(("127.0.0.1", port))
        sockets.append(s)
        poller.register(s, select.POLLOUT)
        pending.add(s.fileno())
    until = time.time() + 5
    while pending and time.time() < until:
        for fd, _ in poller.poll(max(0.0, until - time.time()) * 1000):
            pending.discard(fd)
            poller.unregister(fd)
open(ready, "w").close()
deadline = time.time() + 40
while not os.path.exists(done) and time.time() < deadline:
    time.sleep(0.1)
PY
silent_pid=$!
for _ in $(seq 1 300); do
  [[ -f "$E2E_DIR/silent.ready" ]] && break
  kill -0 "$silent_pid" 2>/dev/null || break
  sleep 0.1
done
if [[ -f "$E2E_DIR/silent.ready" ]]; then
  e2e_pass "the helper opens 1,100 silent connections"
else
  e2e_fail "the helper opens 1,100 silent connections"
fi
if e2e_wait_for_log "Accepting an HTTP connection failed" 30; then
  e2e_pass "the silent connections use up brimlet's descriptors"
else
  e2e_fail "the silent connections use up brimlet's descriptors" "no \"Accepting an HTTP connection failed\" in its output"
fi
code=$(curl -s -o /dev/null --max-time 15 -w '%{http_code}' -H 'Content-Type: application/json' \
  -H 'Accept: application/json, text/event-stream' --data-binary '{"jsonrpc":"2.0","id":1,"method":"initialize","params":{}}' "$E2E_URL")
expect_eq "with 1,100 silent connections open a new client is served within 15 s" 200 "$code"
touch "$E2E_DIR/silent.done"
wait "$silent_pid"
expect_eq "the helper holding the silent connections exits with status 0" 0 "$?"
# Only the first failure of a run is logged, and a run ends with "again". When
# freed descriptors are taken at once by connections still queued, a second run
# follows the first (a loaded machine frees them one by one); each listening
# socket (127.0.0.1 and ::1) keeps its own run. Logging every failed retry
# gives a dozen lines in a run.
failed=$(grep -c 'Accepting an HTTP connection failed' "$E2E_DIR/brimlet.log")
recovered=$(grep -c 'Accepting HTTP connections again' "$E2E_DIR/brimlet.log")
if ((failed >= 1 && failed <= recovered + 2)); then
  e2e_pass "running out of descriptors is logged once per run of failures"
else
  e2e_fail "running out of descriptors is logged once per run of failures" \
    "$failed failure lines, $recovered recoveries"
fi

e2e_finish
