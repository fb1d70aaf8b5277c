#!/usr/bin/env bash
# What one client can take from the endpoint with requests that each stay inside
# the per-request limits: memory for parsing many large bodies at once, and
# descriptors for event streams and for bodies that stop coming. Each stays bounded, and new clients are served.
source "$(dirname "$0")/lib.sh"

# proc_kib FIELD: the named figure (kB) of brimlet's /proc status, e.g. VmRSS, VmHWM.
proc_kib() { awk -v field="$1:" '$1 == field { print $2 }' "/proc/$E2E_PID/status"; }

# elements_json COUNT PREFIX SUFFIX: writes PREFIX, an array of COUNT empty objects, SUFFIX.
elements_json() {
  python3 -c 'import sys; n=int(sys.argv[1]); sys.stdout.write(sys.argv[2] + "[" + ",".join(["{}"] * n) + "]" + sys.argv[3])' "$@"
}

# post_all_at_once FILE COUNT: POSTs the file COUNT times at once, each without a
# session; prints each answer's status and body, one per line. Each body is sent whole at
# once; how long brimlet then takes is not judged (bodies that each take the whole parse
# budget are parsed one after another, minutes on a busy machine): the time limit only
# guards against a hang.
post_all_at_once() {
  local file=$1 count=$2 i
  for i in $(seq 1 "$count"); do
    curl -sS --max-time 900 -o "$E2E_DIR/answer.$i" -w '%{http_code}\n' -H 'Content-Type: application/json' \
      -H 'Accept: application/json, text/event-stream' --data-binary "@$file" "$E2E_URL" >"$E2E_DIR/status.$i" &
  done
  wait
  for i in $(seq 1 "$count"); do echo "$(cat "$E2E_DIR/status.$i") $(cat "$E2E_DIR/answer.$i")"; done
}

# ---- parse memory -----------------------------------------------------------
# Eight bodies of 5 million empty objects at once, as a batch and as a tool's
# arguments, are refused unparsed; eight tool calls with 900,000 elements each
# are parsed one budget's worth at a time. Peak RSS stays within a bound
# (unbounded, the eight tool calls alone took over 1.5 GB), and what the large
# bodies freed is handed back afterwards.
# Under the sanitizers the process's memory is the sanitizer allocator's (freed blocks
# held in quarantine, shadow memory) and every parse is many times slower, so the
# figures say nothing about Brimlet's own: this part runs in the plain build only.
if [[ "${BRIMLET_E2E_SANITIZED:-0}" == 1 ]]; then
  echo "parse memory: not measured under the sanitizers"
else
  peak_bound_kib=$((450 * 1024))
  e2e_start_app
  session=$(e2e_open_session)
  e2e_post '{"jsonrpc":"2.0","id":5,"method":"ping",' "$session"
  invalid_answer="400 $HTTP_BODY"
  baseline_kib=$(proc_kib VmRSS)

  elements_json 5000000 '' '' >"$E2E_DIR/batch.json"
  elements_json 5000000 '{"jsonrpc":"2.0","id":2,"method":"tools/call","params":{"name":"server_info","arguments":{"items":' '}}}' \
    >"$E2E_DIR/arguments.json"
  elements_json 900000 '{"jsonrpc":"2.0","id":3,"method":"tools/call","params":{"name":"server_info","arguments":{"items":' '}}}' \
    >"$E2E_DIR/moderate.json"

  expect_eq "eight batches of 5 million empty objects at once get invalid JSON's answer" "$invalid_answer" \
    "$(post_all_at_once "$E2E_DIR/batch.json" 8 | sort -u)"
  expect_eq "eight tool calls with 5 million empty objects at once get invalid JSON's answer" "$invalid_answer" \
    "$(post_all_at_once "$E2E_DIR/arguments.json" 8 | sort -u)"
  answered=$(post_all_at_once "$E2E_DIR/moderate.json" 8 | grep -c '^200 {"id":3,"jsonrpc":"2.0","result":{"content":')
  expect_eq "eight tool calls with 900,000 elements at once are all answered" 8 "$answered"
  peak_kib=$(proc_kib VmHWM)
  echo "RSS before the bodies: $baseline_kib kB; peak: $peak_kib kB"
  if ((peak_kib < peak_bound_kib)); then
    e2e_pass "peak RSS stays under $((peak_bound_kib / 1024)) MiB"
  else
    e2e_fail "peak RSS stays under $((peak_bound_kib / 1024)) MiB" "peak: $peak_kib kB"
  fi
  for _ in $(seq 1 200); do (($(proc_kib VmRSS) < baseline_kib + 100 * 1024)) && break; sleep 0.1; done
  after_kib=$(proc_kib VmRSS)
  echo "RSS after the bodies: $after_kib kB"
  if ((after_kib < baseline_kib + 100 * 1024)); then
    e2e_pass "the memory the bodies took is handed back within 20 s"
  else
    e2e_fail "the memory the bodies took is handed back within 20 s" "before: $baseline_kib kB, after: $after_kib kB"
  fi
  e2e_post '{"jsonrpc":"2.0","id":6,"method":"ping"}' "$session"
  expect_eq "the session is served on" 200 "$HTTP_STATUS"
  e2e_stop_app
  expect_eq "brimlet exits with status 0 on SIGTERM" 0 "$E2E_EXIT_STATUS"

fi

# ---- event streams ----------------------------------------------------------
# With a hard limit of 256 files, 300 clients each open a session and its event
# stream: a quarter of the limit are served, the others are refused at once, and
# a new client is served while the streams stay open.
e2e_start_app_with_file_limit 256
python3 - "$E2E_PORT" "$E2E_DIR/streams" <<'PY' &
import http.client, json, os, resource, selectors, socket, sys, time
port, folder = int(sys.argv[1]), sys.argv[2]
os.makedirs(folder)
soft, hard = resource.getrlimit(resource.RLIMIT_NOFILE)
resource.setrlimit(resource.RLIMIT_NOFILE, (min(hard, 4096), hard))
initialize = json.dumps({"jsonrpc": "2.0", "id": 1, "method": "initialize", "params": {}})
sessions = []
for _ in range(300):
    connection = http.client.HTTPConnection("127.0.0.1", port, timeout=10)
    connection.request("POST", "/mcp", initialize, {"Host": f"localhost:{port}", "Content-Type": "application/json"})
    sessions.append(connection.getresponse().getheader("Mcp-Session-Id"))
    connection.close()
selector = selectors.DefaultSelector()
answers = {}
for index, session in enumerate(sessions):
    s = socket.create_connection(("127.0.0.1", port), timeout=10)
    s.sendall(f"GET /mcp HTTP/1.1\r\nHost: localhost:{port}\r\nMcp-Session-Id: {session}\r\n\r\n".encode())
    s.setblocking(False)
    selector.register(s, selectors.EVENT_READ, index)
    answers[index] = [s, b""]
# Reads until every answer's head (and a refusal's body) has come; 120 s only guard
# against a hang.
deadline = time.time() + 120
waiting = set(answers)
while waiting and time.time() < deadline:
    for key, _ in selector.select(timeout=0.5):
        s, data = answers[key.data]
        try:
            piece = s.recv(65536)
        except BlockingIOError:
            continue
        answers[key.data][1] = data = data + piece
        head, _, body = data.partition(b"\r\n\r\n")
        done = not piece or (_ and (b" 200 " in head.split(b"\r\n")[0] or b"}}" in body))
        if done:
            waiting.discard(key.data)
            selector.unregister(s)
statuses = [data.split(b" ")[1].decode() if data.startswith(b"HTTP/1.1 ") else "none" for s, data in answers.values()]
refusals = sorted({data.partition(b"\r\n\r\n")[2].decode() for s, data in answers.values() if b" 503 " in data[:20]})
closes = all(b"\r\nConnection: close\r\n" in data for s, data in answers.values() if b" 503 " in data[:20])
with open(os.path.join(folder, "result"), "w") as f:
    f.write(f"{statuses.count('200')} {statuses.count('503')} {statuses.count('none')}\n{' '.join(refusals)}\n{closes}\n")
open(os.path.join(folder, "ready"), "w").close()
deadline = time.time() + 60
while not os.path.exists(os.path.join(folder, "done")) and time.time() < deadline:
    time.sleep(0.1)
PY
streams_pid=$!
for _ in $(seq 1 3000); do [[ -f "$E2E_DIR/streams/ready" ]] && break; kill -0 "$streams_pid" 2>/dev/null || break; sleep 0.1; done
mapfile -t result < <(cat "$E2E_DIR/streams/result" 2>/dev/null)
expect_eq "of 300 event streams, 64 open and 236 are refused, none left unanswered" "64 236 0" "${result[0]:-}"
expect_eq "a refused stream has the JSON error body" '{"error":{"message":"Too many event streams open"}}' "${result[1]:-}"
expect_eq "a refused stream's connection is closed" True "${result[2]:-}"
code=$(curl -s -o /dev/null --max-time 15 -w '%{http_code}' -H 'Content-Type: application/json' \
  -H 'Accept: application/json, text/event-stream' --data-binary '{"jsonrpc":"2.0","id":1,"method":"initialize","params":{}}' "$E2E_URL")
expect_eq "with the streams open a new client is served within 15 s" 200 "$code"
touch "$E2E_DIR/streams/done"
wait "$streams_pid"
session=$(e2e_open_session)
for _ in $(seq 1 100); do
  code=$(curl -s -o /dev/null --max-time 2 -w '%{http_code}' -H "Mcp-Session-Id: $session" "$E2E_URL")
  [[ "$code" == 503 ]] || break
  sleep 0.1
done
expect_eq "once the streams closed, a new one opens" 200 "$code"
e2e_stop_app
expect_eq "brimlet exits with status 0 on SIGTERM" 0 "$E2E_EXIT_STATUS"

# ---- stalled bodies ---------------------------------------------------------
# With a hard limit of 256 files, 300 connections each send a POST head that
# announces a body of 100 bytes, and one byte of it, then nothing more: they hold
# every descriptor until the body deadline (30 s from the end of each head)
# closes them, and a new client is answered within that deadline and a few
# seconds.
body_deadline=30
log_lines_before=$(wc -l <"$E2E_DIR/brimlet.log")
e2e_start_app_with_file_limit 256
# The connections go out fifty at a time, each fifty sent (or 5 s gone) before the next.
python3 - "$E2E_PORT" "$E2E_DIR/stalled.ready" "$E2E_DIR/stalled.done" <<'PY' &
import os, resource, select, socket, sys, time
port, ready, done = int(sys.argv[1]), sys.argv[2], sys.argv[3]
soft, hard = resource.getrlimit(resource.RLIMIT_NOFILE)
resource.setrlimit(resource.RLIMIT_NOFILE, (min(hard, 4096), hard))
start = (f"POST /mcp HTTP/1.1\r\nHost: localhost:{port}\r\nContent-Type: application/json\r\n"
         "Content-Length: 100\r\n\r\n{").encode()
sockets = []
for _ in range(6):
    poller, pending = select.poll(), {}
    for _ in range(50):
        s = socket.socket()
        s.setblocking(False)
        s.connect_ex(("127.0.0.1", port))
        sockets.append(s)
        poller.register(s, select.POLLOUT)
        pending[s.fileno()] = s
    until = time.time() + 5
    while pending and time.time() < until:
        for fd, _ in poller.poll(max(0.0, until - time.time()) * 1000):
            poller.unregister(fd)
            pending.pop(fd).send(start)
open(ready, "w").close()
deadline = time.time() + 90
while not os.path.exists(done) and time.time() < deadline:
    time.sleep(0.1)
PY
stalled_pid=$!
for _ in $(seq 1 400); do
  [[ -f "$E2E_DIR/stalled.ready" ]] && break
  kill -0 "$stalled_pid" 2>/dev/null || break
  sleep 0.1
done
if [[ -f "$E2E_DIR/stalled.ready" ]]; then
  e2e_pass "the helper opens 300 connections with stalled bodies"
else
  e2e_fail "the helper opens 300 connections with stalled bodies"
fi
out_of_descriptors=no
for _ in $(seq 1 200); do
  if tail -n "+$((log_lines_before + 1))" "$E2E_DIR/brimlet.log" | grep -qF "Accepting an HTTP connection failed"; then
    out_of_descriptors=yes
    break
  fi
  sleep 0.1
done
expect_eq "the stalled bodies use up brimlet's descriptors" yes "$out_of_descriptors"
newcomer_started=$SECONDS
code=$(curl -s -o /dev/null --max-time $((body_deadline + 8)) -w '%{http_code}' -H 'Content-Type: application/json' \
  -H 'Accept: application/json, text/event-stream' --data-binary '{"jsonrpc":"2.0","id":1,"method":"initialize","params":{}}' "$E2E_URL")
echo "the new client was answered after $((SECONDS - newcomer_started)) s"
expect_eq "with 300 stalled bodies a new client is answered within the body deadline and a few seconds" 200 "$code"
touch "$E2E_DIR/stalled.done"
wait "$stalled_pid"
expect_eq "the helper holding the stalled bodies exits with status 0" 0 "$?"

e2e_finish
