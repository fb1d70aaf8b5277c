#!/usr/bin/env bash
# Calls whose clients have gone hold neither threads nor turns: 200
# location_search calls on a geocoder that the app spaces (not on the loopback
# host, so one request a second) and that never answers, whose clients leave
# half a second after the last answer came:
# - calls past the bound of waiting ones are answered at once that the service
#   is busy;
# - the app's threads stay near its worker pool's bound;
# - the waiting calls give up their turns and send nothing;
# - a fresh client's call then gets its turn within about one interval: it
#   takes no longer than a call with nobody ahead of it, less the turns.
source "$(dirname "$0")/lib.sh"

# A geocoder at 127.0.0.2: the loopback network, but not the loopback host the
# app sends to without spacing. It never answers; "silent.close" makes it close
# each new connection at once.
e2e_start_silent_service 127.0.0.2 || exit 1
# sent [SINCE]: the requests the geocoder received (since the CLOCK_MONOTONIC time SINCE).
sent() { awk -v since="${1:-0}" '$1 > since { n++ } END { print n + 0 }' "$E2E_DIR/silent.accepted" 2>/dev/null || echo 0; }
threads() { ls "/proc/$E2E_PID/task" 2>/dev/null | wc -l; }

export BRIMLET_NOMINATIM_URL="https://127.0.0.2:$E2E_SILENT_PORT"
e2e_start_app '["maps"]'
session=$(e2e_open_session)
fresh=$(e2e_open_session)
threads_before=$(threads)
echo "threads before the calls: $threads_before"

# 200 clients post their calls at once, read the answers that come and leave
# (close their connections) once answers have come and none for half a second
# (at most 20 s after they posted); a summary of what they read and the time
# they left is printed.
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
bound = time.monotonic() + 20
leave_at = bound
while time.monotonic() < min(leave_at, bound):
    for key, _ in selector.select(timeout=max(0, min(leave_at, bound) - time.monotonic())):
        try:
            data = key.fileobj.recv(65536)
        except OSError:
            data = b""
        if data:
            received[key.fileobj] += data
            leave_at = time.monotonic() + 0.5
        else:
            selector.unregister(key.fileobj)
for client, _ in clients:
    client.close()
left = time.monotonic()
texts = [data.decode(errors="replace") for data in received.values()]
busy = "Failed to search locations: The geocoding service is busy: too many requests are waiting for their turn"
failed = re.compile(r'"isError"\s*:\s*true')
print(json.dumps({"answered": sum(1 for text in texts if "\r\n\r\n" in text),
                  "busy": sum(1 for text in texts if busy in text and failed.search(text)),
                  "left": "%.3f" % left}))
PY
)
echo "the 200 clients read: $burst"
expect_jq "calls past the bound of waiting ones are answered at once that the service is busy" \
  '.busy >= 150 and .busy == .answered' "$burst"

# The geocoder now closes each connection: a call that gets its turn fails at
# once, so a fresh call's time is its wait for a turn and what the app takes
# for the call on this machine now. One fresh call comes a quarter second
# after the clients have left (so its request is told apart from one an
# abandoned call sent as they left), while the app's threads are sampled,
# from the moment they left; a second one, once
# the interval after the first has passed, has nobody ahead of it: what the
# first took beyond it is its wait for turns. Behind the abandoned calls (up
# to 16, a second apart) that would be 15 s and more; with none ahead, at most
# a second.
touch "$E2E_DIR/silent.close"
# timed_search QUERY: a location_search in the fresh session, waited for
# however long it takes (up to a minute); sets WAITED_MS.
timed_search() {
  local start
  start=$(date +%s%N)
  e2e_post "{\"jsonrpc\":\"2.0\",\"id\":2,\"method\":\"tools/call\",\"params\":{\"name\":\"location_search\",\"arguments\":{\"query\":\"$1\"}}}" \
    "$fresh" --max-time 60
  WAITED_MS=$((($(date +%s%N) - start) / 1000000))
}

# The app's threads over the 3 s after the clients left, sampled every 0.1 s:
# at most those it had before, the worker pool's bound (64), the calls that
# may wait for the service (16) and the fresh call; without the bound on
# waiting calls they follow the calls (200 and more).
(
  most=0
  for _ in $(seq 1 30); do
    count=$(threads)
    ((count > most)) && most=$count
    sleep 0.1
  done
  echo "$most"
) >"$E2E_DIR/threads" &
sampler=$!
python3 -c 'import sys, time; time.sleep(max(0, float(sys.argv[1]) - time.monotonic()))' \
  "$(jq -r '.left | tonumber + 0.3' <<<"$burst")"
timed_search Paris
waited_ms=$WAITED_MS
expect_jq "a fresh client's call gets its turn and sends its request" \
  '.result.isError == true and (.result.content[0].text | startswith("Failed to search locations: The geocoding service could not be reached"))' \
  "${HTTP_BODY:-null}"
wait "$sampler"
most=$(cat "$E2E_DIR/threads")
echo "threads within 3 s after the clients left: at most $most"
limit=$((threads_before + 64 + 16 + 1))
if ((most > 0 && most <= limit)); then e2e_pass "the app keeps at most $limit threads"; else
  e2e_fail "the app keeps at most $limit threads" "at most $most"; fi

sleep 1.2
timed_search Rome
echo "the fresh call was answered after $waited_ms ms, the one after it, with none ahead, after $WAITED_MS ms"
if ((waited_ms - WAITED_MS < 8000)); then e2e_pass "it waits for no abandoned turn"; else
  e2e_fail "it waits for no abandoned turn" "$((waited_ms - WAITED_MS)) ms more than a call with none ahead"; fi
# A call whose turn came as its client left may still be connecting then;
# the fresh calls came after that.
sent_after_leaving=$(sent "$(jq -r '.left | tonumber + 0.25' <<<"$burst")")
echo "requests sent to the geocoder: $(sent) in all, $sent_after_leaving after the clients left"
expect_eq "the abandoned calls send nothing after their clients left: the two fresh calls send theirs" \
  2 "$sent_after_leaving"
e2e_finish
