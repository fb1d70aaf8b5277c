#!/usr/bin/env bash
# What clients that do not read, or that send more than they are answered, can take
# from the endpoint: descriptors held by answers nobody reads, and memory for bytes sent
# ahead of an event stream or for large bodies held unfinished. Each stays bounded, and
# new clients are served.
source "$(dirname "$0")/lib.sh"

# proc_kib FIELD: the named figure (kB) of brimlet's /proc status, e.g. VmRSS, VmHWM.
proc_kib() { awk -v field="$1:" '$1 == field { print $2 }' "/proc/$E2E_PID/status"; }
open_files() { find "/proc/$E2E_PID/fd" -mindepth 1 -maxdepth 1 2>/dev/null | wc -l; }

# expect_below DESCRIPTION BOUND-KIB VALUE-KIB
expect_below() {
  if (($3 < $2)); then e2e_pass "$1"; else e2e_fail "$1" "bound: $2 kB" "actual: $3 kB"; fi
}

# drop_checks_blinded_by_the_file_limit: under the sanitizers, while brimlet's descriptors
# are all taken on purpose, UBSan cannot look at a vtable (it tests memory through a pipe
# that it then cannot open), so each dynamic-type check in that time reports an "invalid
# vptr" whose memory "cannot be printed". Those reports are the sanitizer's own blindness,
# not brimlet's: they are taken out of the log before it is read; every other report
# stays, and ASan still sees any access to freed memory.
drop_checks_blinded_by_the_file_limit() {
  python3 - "$E2E_DIR/brimlet.log" <<'PY'
import sys
path = sys.argv[1]
with open(path, errors="replace") as log:
    lines = log.read().split("\n")
# The log writer's lines may come between a report's three lines.
ours = lambda line: line.startswith("brimlet[")
blinded = set()
for i, line in enumerate(lines):
    if "runtime error:" not in line:
        continue
    after = [j for j in range(i + 1, min(i + 50, len(lines))) if not ours(lines[j])][:2]
    if (len(after) == 2 and lines[after[0]].endswith("note: object has invalid vptr")
            and lines[after[1]] == "<memory cannot be printed>"):
        blinded.update([i, *after])
kept = [line for i, line in enumerate(lines) if i not in blinded]
with open(path, "w") as log:
    log.write("\n".join(kept))
PY
}

# ---- answers nobody reads ---------------------------------------------------
# With a hard limit of 256 files and every feature on, 300 clients with a 4 KB receive
# buffer each send 300 pipelined tools/list requests of one session (7 MB of answers)
# and read nothing. Their answers stall once the kernel's buffers are full (brimlet
# works through the requests its buffers hold first, some seconds on a busy machine);
# the write deadline (30 s without progress) closes their connections, and a new client
# is answered within it and the time brimlet takes to get there.
write_deadline=30
# How long after the helper's last request brimlet may still be working through the
# requests its buffers hold: far longer under the sanitizers, which slow it several times
# and more so on a busy machine (there the scene looks for the sanitizers' reports; the
# plain build checks the timing closely).
slack=40
[[ "${BRIMLET_E2E_SANITIZED:-0}" == 1 ]] && slack=150
all_features='["calendar", "reminders", "music", "weather", "notes", "mail", "maps", "messages"]'
e2e_start_app_with_file_limit 256 "$all_features"
session=$(e2e_open_session)
# The connections go out fifty at a time, each fifty connected (or 5 s gone) before the
# next; then their requests are sent as far as brimlet takes them.
python3 - "$E2E_PORT" "$session" "$E2E_DIR/unread.ready" "$E2E_DIR/unread.done" <<'PY' &
import json, os, resource, select, socket, sys, time
port, session, ready, done = int(sys.argv[1]), sys.argv[2], sys.argv[3], sys.argv[4]
soft, hard = resource.getrlimit(resource.RLIMIT_NOFILE)
resource.setrlimit(resource.RLIMIT_NOFILE, (min(hard, 4096), hard))
# Every request has an id of its own: the session answers a repeated id in progress
# with a short error.
def requests(first):
    text = b""
    for number in range(first, first + 300):
        body = json.dumps({"jsonrpc": "2.0", "id": number, "method": "tools/list"})
        text += (f"POST /mcp HTTP/1.1\r\nHost: localhost:{port}\r\nContent-Type: application/json\r\n"
                 f"Accept: application/json, text/event-stream\r\nMcp-Session-Id: {session}\r\n"
                 f"Content-Length: {len(body)}\r\n\r\n{body}").encode()
    return memoryview(text)
data, sent = {}, {}
poller = select.poll()
sockets = []
for _ in range(6):
    connecting, pending = select.poll(), set()
    for _ in range(50):
        s = socket.socket()
        s.setsockopt(socket.SOL_SOCKET, socket.SO_RCVBUF, 4096)
        s.setblocking(False)
        s.connect_ex(("127.0.0.1", port))
        sockets.append(s)
        sent[s.fileno()] = 0
        data[s.fileno()] = requests(len(sockets) * 1000)
        connecting.register(s, select.POLLOUT)
        poller.register(s, select.POLLOUT)
        pending.add(s.fileno())
    until = time.time() + 5
    while pending and time.time() < until:
        for fd, _ in connecting.poll(200):
            connecting.unregister(fd)
            pending.discard(fd)
quiet_since, until = time.time(), time.time() + 20
while time.time() - quiet_since < 1.0 and time.time() < until:
    for fd, events in poller.poll(200):
        try:
            count = os.write(fd, data[fd][sent[fd]:])
        except BlockingIOError:
            continue
        except OSError:
            poller.unregister(fd)
            continue
        sent[fd] += count
        quiet_since = time.time()
        if sent[fd] >= len(data[fd]):
            poller.unregister(fd)
open(ready, "w").close()
deadline = time.time() + 120
while not os.path.exists(done) and time.time() < deadline:
    time.sleep(0.1)
PY
unread_pid=$!
for _ in $(seq 1 400); do
  [[ -f "$E2E_DIR/unread.ready" ]] && break
  kill -0 "$unread_pid" 2>/dev/null || break
  sleep 0.1
done
if [[ -f "$E2E_DIR/unread.ready" ]]; then
  e2e_pass "the helper opens 300 connections that read nothing"
else
  e2e_fail "the helper opens 300 connections that read nothing"
fi
ready_at=$SECONDS
held_files=$(open_files)
newcomer_started=$SECONDS
curl -s -o /dev/null --max-time $((write_deadline + slack)) -w '%{http_code}' -H 'Content-Type: application/json' \
  -H 'Accept: application/json, text/event-stream' --data-binary '{"jsonrpc":"2.0","id":1,"method":"initialize","params":{}}' \
  "$E2E_URL" >"$E2E_DIR/newcomer.code" &
newcomer_pid=$!
# The connections accepted first are closed together once their answers have made no
# progress for the write deadline: brimlet's open files fall by more than a hundred.
closed_after=none
while ((SECONDS - ready_at < write_deadline + slack + 5)); do
  if (($(open_files) < held_files - 100)); then
    closed_after=$((SECONDS - ready_at))
    break
  fi
  sleep 0.2
done
wait "$newcomer_pid"
echo "open files while held: $held_files; closed after $closed_after s; the new client was answered after $((SECONDS - newcomer_started)) s"
out_of_descriptors=no
grep -qF "Accepting an HTTP connection failed" "$E2E_DIR/brimlet.log" && out_of_descriptors=yes
expect_eq "the unread answers use up brimlet's descriptors" yes "$out_of_descriptors"
if [[ "$closed_after" != none ]] && ((closed_after >= write_deadline - 5 && closed_after <= write_deadline + slack)); then
  e2e_pass "connections whose answers nobody reads are closed near the write deadline"
else
  e2e_fail "connections whose answers nobody reads are closed near the write deadline" "closed after: $closed_after s"
fi
expect_eq "with 300 unread answers a new client is answered within the write deadline and $slack s" 200 \
  "$(cat "$E2E_DIR/newcomer.code")"
touch "$E2E_DIR/unread.done"
wait "$unread_pid"
expect_eq "the helper holding the unread answers exits with status 0" 0 "$?"
e2e_stop_app
expect_eq "brimlet exits with status 0 on SIGTERM" 0 "$E2E_EXIT_STATUS"

# ---- memory for input -------------------------------------------------------
# Under the sanitizers the process's memory is the sanitizer allocator's, so the
# figures say nothing about Brimlet's own: this part runs in the plain build only.
if [[ "${BRIMLET_E2E_SANITIZED:-0}" == 1 ]]; then
  echo "memory for input: not measured under the sanitizers"
  drop_checks_blinded_by_the_file_limit
  e2e_finish
fi

# push_ahead COUNT FOLDER MODE: COUNT connections each push 16 MiB at once, reading only
# brimlet's answers, until each has settled: brimlet ended it (answered or closed), or it
# sent all its bytes and brimlet read them (its side of the connection holds none unread).
# That is what brimlet does, however fast this helper or brimlet runs; a deadline of
# 240 s only guards against a hang. The helper writes "pushed" (MiB sent in all),
# "refused" (connections answered 503), "kept" (connections that sent every byte and
# that brimlet holds open) and "unsettled" (connections still pushing at the guard), then
# holds the connections until FOLDER/done. MODE "stream": each first opens an event stream of a
# session of its own and pushes bytes behind it; "body": each sends a POST head announcing
# 16 MiB and 16 MiB less a byte of body.
push_ahead() {
  python3 - "$E2E_PORT" "$@" <<'PY' &
import http.client, json, os, select, socket, sys, time
port, count, folder, mode = int(sys.argv[1]), int(sys.argv[2]), sys.argv[3], sys.argv[4]
os.makedirs(folder)
size = 16 * 1024 * 1024
initialize = json.dumps({"jsonrpc": "2.0", "id": 1, "method": "initialize", "params": {}})

class Pusher:
    def __init__(self, s, data):
        self.s, self.data, self.sent, self.answer, self.ended = s, data, 0, b"", False

def brimlet_sides():
    """Brimlet's side of each connection to its port, by the helper's port: the bytes it
    holds that brimlet has not read, and whether brimlet still holds it open (from the
    kernel's table; state 01 is established)."""
    sides = {}
    with open("/proc/net/tcp") as table:
        for line in table.readlines()[1:]:
            fields = line.split()
            local, remote, state, queues = fields[1], fields[2], fields[3], fields[4]
            if int(local.split(":")[1], 16) == port:
                sides[int(remote.split(":")[1], 16)] = (int(queues.split(":")[1], 16), state == "01")
    return sides

def brimlet_side(p):
    return brimlet_sides().get(p.s.getsockname()[1], (0, False))

pushers = []
for _ in range(count):
    s = socket.create_connection(("127.0.0.1", port), timeout=30)
    if mode == "stream":
        c = http.client.HTTPConnection("127.0.0.1", port, timeout=30)
        c.request("POST", "/mcp", initialize, {"Host": f"localhost:{port}", "Content-Type": "application/json"})
        session = c.getresponse().getheader("Mcp-Session-Id")
        c.close()
        s.sendall(f"GET /mcp HTTP/1.1\r\nHost: localhost:{port}\r\nMcp-Session-Id: {session}\r\n\r\n".encode())
        head = b""
        while b"\r\n\r\n" not in head:
            head += s.recv(4096)
        assert b" 200 " in head.split(b"\r\n")[0], head
        data = memoryview(b"x" * size)
    else:
        head = (f"POST /mcp HTTP/1.1\r\nHost: localhost:{port}\r\nContent-Type: application/json\r\n"
                f"Content-Length: {size}\r\n\r\n").encode()
        data = memoryview(head + b" " * (size - 1))
    s.setblocking(False)
    pushers.append(Pusher(s, data))
poller = select.poll()
by_fd = {p.s.fileno(): p for p in pushers}
for fd in by_fd:
    poller.register(fd, select.POLLOUT | select.POLLIN)

def end(p):
    p.ended = True
    try:
        poller.unregister(p.s.fileno())
    except KeyError:
        pass

def settled():
    sent_whole = [p for p in pushers if not p.ended and p.sent >= len(p.data)]
    if len(sent_whole) + sum(p.ended for p in pushers) < len(pushers):
        return False
    sides = brimlet_sides()
    return all(sides.get(p.s.getsockname()[1], (0, False))[0] == 0 for p in sent_whole)

guard = time.time() + 240
while time.time() < guard and not settled():
    for fd, events in poller.poll(200):
        p = by_fd[fd]
        try:
            if events & (select.POLLIN | select.POLLHUP | select.POLLERR):
                piece = p.s.recv(65536)
                p.answer += piece
                if not piece:
                    end(p)
                    continue
            if events & select.POLLOUT:
                if p.sent < len(p.data):
                    p.sent += p.s.send(p.data[p.sent:])
                else:
                    poller.modify(fd, select.POLLIN)
        except BlockingIOError:
            pass
        except OSError:
            try:
                p.answer += p.s.recv(65536)
            except OSError:
                pass
            end(p)
pushed = sum(p.sent for p in pushers) // (1024 * 1024)
refused = sum(1 for p in pushers if p.answer.startswith(b"HTTP/1.1 503 "))
kept = sum(1 for p in pushers if not p.ended and p.sent >= len(p.data) and brimlet_side(p)[1])
unsettled = 0 if settled() else max(1, sum(1 for p in pushers if not p.ended and p.sent < len(p.data)))
with open(os.path.join(folder, "result"), "w") as f:
    f.write(f"{pushed} {refused} {kept} {unsettled}\n")
deadline = time.time() + 120
while not os.path.exists(os.path.join(folder, "done")) and time.time() < deadline:
    time.sleep(0.1)
PY
  push_pid=$!
  for _ in $(seq 1 3000); do [[ -f "$2/result" ]] && break; kill -0 "$push_pid" 2>/dev/null || break; sleep 0.1; done
}

# Bytes sent ahead of an event stream: brimlet reads only 16 KiB of them per
# connection; the rest waits in the kernel (unbounded, 40 such streams took 700 MB).
e2e_start_app
baseline_kib=$(proc_kib VmRSS)
push_ahead 40 "$E2E_DIR/streams" stream
read -r pushed refused kept unsettled <"$E2E_DIR/streams/result"
rss_kib=$(proc_kib VmRSS)
echo "40 event streams with 16 MiB each behind them: $pushed MiB sent; RSS $baseline_kib kB before, $rss_kib kB while held"
expect_eq "brimlet takes all 16 MiB sent behind each of 40 event streams" "40 0" "$kept $unsettled"
expect_below "bytes sent ahead of 40 event streams raise RSS by less than 32 MiB" $((32 * 1024)) $((rss_kib - baseline_kib))
code=$(curl -s -o /dev/null --max-time 15 -w '%{http_code}' -H 'Content-Type: application/json' \
  -H 'Accept: application/json, text/event-stream' --data-binary '{"jsonrpc":"2.0","id":1,"method":"initialize","params":{}}' "$E2E_URL")
expect_eq "with the streams held a new client is served" 200 "$code"
touch "$E2E_DIR/streams/done"
wait "$push_pid"
e2e_stop_app
expect_eq "brimlet exits with status 0 on SIGTERM" 0 "$E2E_EXIT_STATUS"

# Bodies held unfinished: requests hold at most 128 MiB of input in all, so of 60
# connections each sending 16 MiB less a byte of a 16 MiB body, at most seven keep theirs
# and the others are answered 503 (unbounded, they took 1 GB for the body deadline).
e2e_start_app
baseline_kib=$(proc_kib VmRSS)
push_ahead 60 "$E2E_DIR/bodies" body
read -r pushed refused kept unsettled <"$E2E_DIR/bodies/result"
rss_kib=$(proc_kib VmRSS)
peak_kib=$(proc_kib VmHWM)
echo "60 bodies of 16 MiB less a byte: $pushed MiB sent, $kept kept whole, $refused answered 503;" \
  "RSS $baseline_kib kB before, $rss_kib kB while held, peak $peak_kib kB"
expect_eq "brimlet reads or answers each of the 60 bodies" 0 "$unsettled"
# The others are answered 503 as they pass the bound (on a machine so busy that brimlet
# reads them slower than the body deadline, some of them are closed by it instead).
if ((kept <= 7 && refused >= 1)); then
  e2e_pass "at most seven keep their 16 MiB bodies unfinished and past the bound the others are answered 503"
else
  e2e_fail "at most seven keep their 16 MiB bodies unfinished and past the bound the others are answered 503" \
    "kept: $kept, answered 503: $refused"
fi
expect_below "60 unfinished 16 MiB bodies raise the peak RSS by less than 256 MiB" $((256 * 1024)) $((peak_kib - baseline_kib))
code=$(curl -s -o /dev/null --max-time 15 -w '%{http_code}' -H 'Content-Type: application/json' \
  -H 'Accept: application/json, text/event-stream' --data-binary '{"jsonrpc":"2.0","id":1,"method":"initialize","params":{}}' "$E2E_URL")
expect_eq "with the bodies held a new client is served" 200 "$code"
touch "$E2E_DIR/bodies/done"
wait "$push_pid"

e2e_finish
