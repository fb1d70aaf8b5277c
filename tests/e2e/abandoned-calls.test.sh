#!/usr/bin/env bash
# Calls whose clients have gone hold neither threads nor turns: 200
# location_search calls on a geocoder that the app spaces (not on the loopback
# host, so one request a second) and that never answers, whose clients leave
# after half a second:
# - calls past the bound of waiting ones are answered at once that the service
#   is busy;
# - the app's threads stay near its worker pool's bound;
# - the waiting calls give up their turns and send nothing;
# - a fresh client's call then gets its turn within about one interval.
source "$(dirname "$0")/lib.sh"

silent_pid=""
trap 'kill "$silent_pid" 2>/dev/null; e2e_cleanup' EXIT

# A geocoder at 127.0.0.2: the loopback network, but not the loopback host the
# app sends to without spacing. It accepts connections and never answers (the
# TLS handshake never ends); it counts them in a file. Once the file
# "silent.close" exists it closes each new connection at once.
silent_port=$(e2e_free_port) || exit 1
python3 - "$silent_port" "$E2E_DIR/silent" <<'PY' &
import os, socket, sys
server = socket.socket()
server.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
server.bind(("127.0.0.2", int(sys.argv[1])))
server.listen(256)
open(sys.argv[2] + ".ready", "w").close()
held = []
count = 0
while True:
    connection, _ = server.accept()
    count += 1
    if os.path.exists(sys.argv[2] + ".close"):
        connection.close()
    else:
        held.append(connection)
    with open(sys.argv[2] + ".count.new", "w") as counted:
        counted.write(str(count))
    os.replace(sys.argv[2] + ".count.new", sys.argv[2] + ".count")
PY
silent_pid=$!
for _ in $(seq 1 100); do [[ -f "$E2E_DIR/silent.ready" ]] && break; sleep 0.1; done
sent() { cat "$E2E_DIR/silent.count" 2>/dev/null || echo 0; }
threads() { ls "/proc/$E2E_PID/task" 2>/dev/null | wc -l; }

export BRIMLET_NOMINATIM_URL="https://127.0.0.2:$silent_port"
e2e_start_app '["maps"]'
session=$(e2e_open_session)
echo "threads before the calls: $(threads)"

# 200 clients post their calls at once, read what comes within half a second
# and leave (close their connections); a summary of what they read is printed.
burst=$(python3 - "$E2E_PORT" "$session" <<'PY'
import json, re, selectors, socket, sys, time
port, session = int(sys.argv[1]), sys.argv[2]
clients = []
for index in range(200):
    body = json.dumps({"jsonrpc": "2.0", "id": 5000 + index, "method": "tools/call",
                       "params": {"name": "location_search", "arguments": {"query": "Berlin"}}}).encode()
    head = ("POST /mcp HTTP/1.1\r\nHost: localhost:%d\r\nContent-Type: application/json\r\n"
            "Accept: application/json, text/event-stream\r\nMcp-Session-Id: %s\r\nContent-Length: %d\r\n\r\n"
            % (port, session, len(body))).encode()
    client = socket.create_connection(("127.0.0.1", port))
    clients.append((client, head + body))
for client, request in clients:
    client.sendall(request)
selector = selectors.DefaultSelector()
received = {}
for client, _ in clients:
    client.setblocking(False)
    selector.register(client, selectors.EVENT_READ)
    received[client] = b""
leave_at = time.monotonic() + 0.5
while time.monotonic() < leave_at:
    for key, _ in selector.select(timeout=max(0, leave_at - time.monotonic())):
        try:
            data = key.fileobj.recv(65536)
        except OSError:
            data = b""
        if data:
            received[key.fileobj] += data
        else:
            selector.unregister(key.fileobj)
for client, _ in clients:
    client.close()
texts = [data.decode(errors="replace") for data in received.values()]
busy = "Failed to search locations: The geocoding service is busy: too many requests are waiting for their turn"
failed = re.compile(r'"isError"\s*:\s*true')
print(json.dumps({"answered": sum(1 for text in texts if "\r\n\r\n" in text),
                  "busy": sum(1 for text in texts if busy in text and failed.search(text))}))
PY
)
echo "the 200 clients read: $burst"
expect_jq "calls past the bound of waiting ones are answered at once that the service is busy" \
  '.busy >= 150 and .busy == .answered' "$burst"

# The issue's measure: the app's threads 3 s after the clients left, sampled
# every 0.1 s over those 3 s.
most=0
for _ in $(seq 1 30); do
  count=$(threads)
  ((count > most)) && most=$count
  sleep 0.1
done
echo "threads within 3 s after the clients left: at most $most"
if ((most > 0 && most <= 80)); then e2e_pass "the app keeps at most 80 threads"; else e2e_fail "the app keeps at most 80 threads" "at most $most"; fi
sent_by_abandoned=$(sent)
echo "requests sent to the geocoder by the abandoned calls: $sent_by_abandoned"
if ((sent_by_abandoned <= 2)); then e2e_pass "abandoned calls send no requests of their own"; else
  e2e_fail "abandoned calls send no requests of their own" "$sent_by_abandoned requests sent"; fi

# The geocoder now closes each connection: a call that gets its turn fails at
# once, so the fresh call's time is its wait for a turn.
touch "$E2E_DIR/silent.close"
start=$(date +%s%N)
e2e_call_tool "$(e2e_open_session)" location_search '{"query":"Paris"}'
waited_ms=$((($(date +%s%N) - start) / 1000000))
echo "the fresh call was answered after $waited_ms ms"
expect_jq "a fresh client's call gets its turn and sends its request" \
  '.result.isError == true and (.result.content[0].text | startswith("Failed to search locations: The geocoding service could not be reached"))' \
  "${HTTP_BODY:-null}"
if ((waited_ms < 4000)); then e2e_pass "it waits for no abandoned turn"; else e2e_fail "it waits for no abandoned turn" "$waited_ms ms"; fi
expect_eq "its request is the only one sent since" "$((sent_by_abandoned + 1))" "$(sent)"
e2e_finish
