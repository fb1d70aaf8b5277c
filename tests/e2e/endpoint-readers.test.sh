#!/usr/bin/env bash
# Clients that read in ways of their own: event streams whose clients send more behind
# their GET and then leave, a client that reads large answers slowly, and clients that
# pipeline large answers and read none. A stream's end is seen within seconds, the slow
# reader gets every answer, and the answers nobody reads hold bounded memory.
source "$(dirname "$0")/lib.sh"

config="$E2E_DIR/home/.config/app.zub.brimlet"
calendar="$E2E_DIR/home/.local/share/brimlet/calendars/personal"
mkdir -p "$config" "$calendar"
printf '{"calendars": "fullAccess"}\n' >"$config/permissions.json"
printf 'Personal' >"$calendar/displayname"
# Eight events every minute: 14 hours of them are listed as 6,720 occurrences, about 3 MB.
python3 - "$calendar/minutely.ics" <<'PY'
import sys
lines = ["BEGIN:VCALENDAR", "VERSION:2.0", "PRODID:-//test//EN"]
for number in range(8):
    lines += ["BEGIN:VEVENT", f"UID:minutely-{number}", "DTSTAMP:20300101T000000Z",
              "DTSTART:20300101T000000Z", "DTEND:20300101T000030Z", "RRULE:FREQ=MINUTELY",
              f"SUMMARY:Reading check {number}", "LOCATION:Room 12",
              "DESCRIPTION:" + "Notes for the reading check, long enough to make a large answer. " * 2,
              "END:VEVENT"]
lines.append("END:VCALENDAR")
open(sys.argv[1], "w").write("\r\n".join(lines) + "\r\n")
PY
listing='{"name":"calendar_list_events","arguments":{"start_date":"2030-03-01T00:00:00Z","end_date":"2030-03-01T14:00:00Z"}}'

# The clients' side of every scene: python3 - PORT SCENE [ARGS...]; prints its figures.
clients() {
  python3 - "$E2E_PORT" "$listing" "$@" <<'PY'
import http.client, json, os, resource, select, socket, sys, time
port, listing, scene, args = int(sys.argv[1]), json.loads(sys.argv[2]), sys.argv[3], sys.argv[4:]
soft, hard = resource.getrlimit(resource.RLIMIT_NOFILE)
resource.setrlimit(resource.RLIMIT_NOFILE, (min(hard, 4096), hard))

def new_session():
    c = http.client.HTTPConnection("127.0.0.1", port, timeout=30)
    body = json.dumps({"jsonrpc": "2.0", "id": 1, "method": "initialize", "params": {}})
    c.request("POST", "/mcp", body, {"Content-Type": "application/json",
                                     "Accept": "application/json, text/event-stream"})
    session = c.getresponse().getheader("Mcp-Session-Id")
    c.close()
    return session

def post(session, number, message):
    body = json.dumps({"jsonrpc": "2.0", "id": number, **message})
    return (f"POST /mcp HTTP/1.1\r\nHost: localhost:{port}\r\nContent-Type: application/json\r\n"
            f"Accept: application/json, text/event-stream\r\nMcp-Session-Id: {session}\r\n"
            f"Content-Length: {len(body)}\r\n\r\n{body}").encode()

def listings(session, count):
    return b"".join(post(session, number, {"method": "tools/call", "params": listing}) for number in range(2, 2 + count))

# open_stream(session): a socket with an event stream open, and its status.
def open_stream(session):
    s = socket.create_connection(("127.0.0.1", port), timeout=10)
    s.sendall(f"GET /mcp HTTP/1.1\r\nHost: localhost:{port}\r\nAccept: text/event-stream\r\n"
              f"Mcp-Session-Id: {session}\r\n\r\n".encode())
    head = b""
    while b"\r\n\r\n" not in head:
        piece = s.recv(4096)
        if not piece:
            break
        head += piece
    return s, int(head.split(b" ")[1]) if head else 0

# streams COUNT: COUNT event streams; each client sends 1 MiB behind its GET (as far as
# brimlet takes it in 3 s) and then ends its sending side, reading on. Prints how many
# were opened (200), how many of those brimlet ended within 10 s, and how many of 10
# new streams are then opened.
def streams(count):
    opened = []
    for _ in range(count):
        s, status = open_stream(new_session())
        if status == 200:
            opened.append(s)
        else:
            s.close()
    pending = {s.fileno(): [s, memoryview(b"x" * (1024 * 1024))] for s in opened}
    poller = select.poll()
    for s in opened:
        s.setblocking(False)
        poller.register(s, select.POLLOUT)
    until = time.time() + 3
    while pending and time.time() < until:
        for fd, _ in poller.poll(100):
            entry = pending.get(fd)
            if not entry:
                continue
            try:
                entry[1] = entry[1][entry[0].send(entry[1]):]
            except (BlockingIOError, OSError):
                continue
            if not entry[1]:
                poller.unregister(fd)
                del pending[fd]
    for s in opened:
        s.shutdown(socket.SHUT_WR)
    ended, until = set(), time.time() + 10
    while len(ended) < len(opened) and time.time() < until:
        for s in opened:
            if s.fileno() in ended:
                continue
            try:
                while True:
                    piece = s.recv(65536)
                    if not piece:
                        ended.add(s.fileno())
                        break
            except BlockingIOError:
                pass
            except OSError:
                ended.add(s.fileno())
        time.sleep(0.1)
    newcomers = 0
    for _ in range(10):
        s, status = open_stream(new_session())
        newcomers += status == 200
        s.close()
    print(len(opened), len(ended), newcomers)

# answer_sizes(data): the bodies' sizes of the whole answers at the start of `data`.
def answer_sizes(data):
    sizes = []
    while b"\r\n\r\n" in data:
        head, rest = data.split(b"\r\n\r\n", 1)
        fields = dict(line.split(b": ", 1) for line in head.split(b"\r\n")[1:])
        length = int(fields.get(b"Content-Length", b"-1"))
        if length < 0 or len(rest) < length:
            break
        sizes.append(length)
        data = rest[length:]
    return sizes

# slow SECONDS RATE: three pipelined listings, read at RATE bytes a second for SECONDS,
# then at full speed. Prints the sizes of the answers received whole.
def slow(seconds, rate):
    s = socket.create_connection(("127.0.0.1", port), timeout=30)
    s.sendall(listings(new_session(), 3))
    data, started = b"", time.time()
    while time.time() - started < seconds:
        try:
            data += s.recv(rate // 10)
        except OSError:
            break
        time.sleep(0.1)
    try:
        while len(answer_sizes(data)) < 3:
            piece = s.recv(1 << 20)
            if not piece:
                break
            data += piece
    except OSError:
        pass
    print(*answer_sizes(data))

# unread COUNT READY DONE: COUNT clients each send three pipelined listings and read
# nothing, holding their connections until DONE exists.
def unread(count, ready, done):
    sessions = [new_session() for _ in range(count)]
    sockets = []
    for session in sessions:
        s = socket.create_connection(("127.0.0.1", port))
        s.sendall(listings(session, 3))
        sockets.append(s)
    open(ready, "w").close()
    until = time.time() + 180
    while not os.path.exists(done) and time.time() < until:
        time.sleep(0.1)

{"streams": lambda: streams(int(args[0])), "slow": lambda: slow(int(args[0]), int(args[1])),
 "unread": lambda: unread(int(args[0]), args[1], args[2])}[scene]()
PY
}

# connections_open: how many connections to brimlet's port over IPv4 are established.
connections_open() {
  awk -v port="$(printf ':%04X' "$E2E_PORT")" 'substr($2, length($2) - 4) == port && $4 == "01"' /proc/net/tcp | wc -l
}

# proc_kib FIELD: the named figure (kB) of brimlet's /proc status, e.g. VmRSS, VmHWM.
proc_kib() { awk -v field="$1:" '$1 == field { print $2 }' "/proc/$E2E_PID/status"; }

# ---- a stream's end behind bytes sent ahead -----------------------------------
# Under a file limit of 256, 64 event streams may be open at once. 70 clients open one
# each, send 1 MiB behind it and end their sending side: brimlet sees each end within
# seconds (the bytes are read and dropped; kept in the kernel, they hid the end for
# good), so their slots are free for new streams.
e2e_start_app_with_file_limit 256 '["calendar"]'
read -r opened ended newcomers < <(clients streams 70)
echo "event streams: $opened opened, $ended ended by brimlet, $newcomers of 10 new ones opened"
expect_eq "every event stream there is room for is opened" 64 "$opened"
expect_eq "brimlet ends each stream whose client sent more and left" "$opened" "$ended"
expect_eq "then new event streams are opened" 10 "$newcomers"
e2e_stop_app
expect_eq "brimlet exits with status 0 on SIGTERM" 0 "$E2E_EXIT_STATUS"

# ---- a slow reader ------------------------------------------------------------------
# Three pipelined listings of about 3 MB, read at 16 KB/s for 45 s, past the 30 s write
# deadline, then at full speed: a client that goes on reading keeps its connection.
e2e_start_app '["calendar"]'
sizes=$(clients slow 45 16000)
echo "a slow reader received answers of: $sizes bytes"
expect_match "a client reading three large answers at 16 KB/s receives all three" \
  '^[0-9]{7} [0-9]{7} [0-9]{7}$' "$sizes"
e2e_stop_app
expect_eq "brimlet exits with status 0 on SIGTERM" 0 "$E2E_EXIT_STATUS"

# ---- answers nobody reads -------------------------------------------------------
# Under the sanitizers 100 listings at once take minutes: this part runs in the plain
# build only.
if [[ "${BRIMLET_E2E_SANITIZED:-0}" == 1 ]]; then
  echo "answers nobody reads: not run under the sanitizers"
  e2e_finish
fi
# 100 clients each pipeline three listings and read nothing. Their first listings are
# made at once (the calls run before any answer is held), and each is written: the
# kernel takes most of it, but until its client takes it, it counts against the 64 MiB
# held for answers not yet taken. Past that no request is run (about 6 of the second
# listings are made, not a hundred; 202 were made so) until the write deadline closes the
# clients, 30 s after they stop taking; the requests let in by the room they free run one
# at a time, not all at once (that made 200). Once the listings are made, their memory
# is given back: brimlet stays within the bound and some slack until the clients are
# closed, and a new client waits its turn and is served.
e2e_start_app '["calendar"]'
baseline_kib=$(proc_kib VmRSS)
clients unread 100 "$E2E_DIR/unread.ready" "$E2E_DIR/unread.done" &
unread_pid=$!
for _ in $(seq 1 600); do [[ -f "$E2E_DIR/unread.ready" ]] && break; kill -0 "$unread_pid" 2>/dev/null || break; sleep 0.1; done
answered() { grep -c "Received response for request" "$E2E_DIR/brimlet.log"; }
# Brimlet works through the first listings (slowly on a busy machine) until it makes no
# more for 10 s.
last=-1 still=0
for _ in $(seq 1 180); do
  count=$(answered)
  if ((count == last)); then still=$((still + 1)); else still=0 last=$count; fi
  ((still >= 20 && count >= 100)) && break
  sleep 0.5
done
settled_kib=$(proc_kib VmRSS)
curl -s -o "$E2E_DIR/newcomer.code" --max-time 120 -w '%{http_code}' -H 'Content-Type: application/json' \
  -H 'Accept: application/json, text/event-stream' --data-binary '{"jsonrpc":"2.0","id":1,"method":"initialize","params":{}}' \
  "$E2E_URL" >"$E2E_DIR/newcomer.status" &
newcomer_pid=$!
# Until brimlet has closed the clients that read nothing, its memory is watched.
held_kib=$settled_kib
for _ in $(seq 1 600); do
  rss=$(proc_kib VmRSS)
  ((rss > held_kib)) && held_kib=$rss
  (($(connections_open) == 0)) && break
  sleep 0.2
done
made=$(answered)
open_left=$(connections_open)
bound_kib=$((64 * 1024)) slack_kib=$((80 * 1024))
echo "100 clients with three unread listings each: $last listings made at first, $made by the time they were closed ($open_left left open);" \
  "RSS $baseline_kib kB before, peak $(proc_kib VmHWM) kB, $settled_kib kB once the listings were made, at most $held_kib kB until the clients were closed"
if ((made >= 100 && made <= 160)); then
  e2e_pass "behind unread answers past the bound, no more listings are made"
else
  e2e_fail "behind unread answers past the bound, no more listings are made" "listings made: $made (100 clients, 64 MiB of answers ~ 20 more)"
fi
expect_eq "brimlet closes every client that reads nothing" 0 "$open_left"
if ((held_kib <= baseline_kib + bound_kib + slack_kib)); then
  e2e_pass "while unread answers are held, brimlet's memory stays within their bound"
else
  e2e_fail "while unread answers are held, brimlet's memory stays within their bound" \
    "RSS up to $held_kib kB; baseline $baseline_kib kB + bound $bound_kib kB + slack $slack_kib kB"
fi
wait "$newcomer_pid"
expect_eq "with the answers unread a new client waits and is served" 200 "$(cat "$E2E_DIR/newcomer.status")"
touch "$E2E_DIR/unread.done"
wait "$unread_pid"
e2e_finish
