#!/usr/bin/env bash
# Reminders moved between lists while the app is killed (SIGKILL) at random
# moments: after every kill each reminder is in exactly one list, none lost.
# Each round starts the app, has four clients move reminders back and forth
# between two lists as fast as it answers, and kills it once moves are under
# way; the item files on disk are then counted by UID. E2E_ROUNDS sets the
# number of rounds (8).
source "$(dirname "$0")/lib.sh"

rounds=${E2E_ROUNDS:-8}
reminders=24
config="$E2E_DIR/home/.config/app.zub.brimlet"
lists="$E2E_DIR/home/.local/share/brimlet/reminders"
mkdir -p "$config" "$lists/home" "$lists/work"
printf '{"calendars": "fullAccess", "reminders": "fullAccess"}\n' >"$config/permissions.json"
printf 'Home' >"$lists/home/displayname"
printf 'Work' >"$lists/work/displayname"
for n in $(seq -w 1 "$reminders"); do
  printf 'BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//test//EN\r\nBEGIN:VTODO\r\nUID:task-%s\r\nDTSTAMP:20240101T000000Z\r\nSUMMARY:Task %s\r\nEND:VTODO\r\nEND:VCALENDAR\r\n' \
    "$n" "$n" >"$lists/home/task-$n.ics"
done

# The UIDs of the item files of both lists, with the number of files that hold
# each ("<count> <uid>" per line).
uid_counts() { cat "$lists"/*/*.ics 2>/dev/null | tr -d '\r' | sed -n 's/^UID://p' | sort | uniq -c; }

# One mover serves every round (a Python start is slow on a busy machine): it
# reads "<port> <session>" lines from $E2E_DIR/rounds; for each, four clients
# move the reminders to the other list, one reminder after another, until the
# app is gone; the first answered move creates $E2E_DIR/moving. Then it
# appends {"answered": <moves answered>, "refused": [<texts of the moves
# answered with the error flag>]} as a line to $E2E_DIR/answered.
mkfifo "$E2E_DIR/rounds"
python3 - "$E2E_DIR/rounds" "$E2E_DIR/moving" "$E2E_DIR/answered" <<'PY' &
import http.client, itertools, json, sys, threading
rounds, marker, report = sys.argv[1:4]
ids = itertools.count(1)

class Refused(Exception):
    pass

def call(connection, session, name, arguments):
    body = json.dumps({"jsonrpc": "2.0", "id": next(ids), "method": "tools/call",
                       "params": {"name": name, "arguments": arguments}})
    connection.request("POST", "/mcp", body, {"Content-Type": "application/json", "Mcp-Session-Id": session,
                                              "Accept": "application/json, text/event-stream"})
    result = json.loads(connection.getresponse().read())["result"]
    if result["isError"]:
        raise Refused(result["content"][0]["text"])
    return json.loads(result["content"][0]["text"].split("\n", 1)[1])

def run(port, session):
    answered, refused, lock = [0], [], threading.Lock()
    def move(share, other):
        connection = http.client.HTTPConnection("127.0.0.1", port, timeout=30)
        try:
            while True:
                for at, (identifier, listed) in enumerate(share):
                    moved = call(connection, session, "reminder_update",
                                 {"reminder_id": identifier, "list_id": other[listed], "notes": "moved"})
                    share[at] = (moved["reminder_id"], moved["list"])
                    with lock:
                        answered[0] += 1
                        if answered[0] == 1:
                            open(marker, "w").close()
        except Refused as error:
            refused.append(str(error))
        except (OSError, http.client.HTTPException, ValueError):
            pass  # the app is gone
    try:
        first = http.client.HTTPConnection("127.0.0.1", port, timeout=30)
        lists = {entry["title"]: entry["id"]
                 for entry in call(first, session, "reminder_list_lists", {})["reminder_lists"]}
        other = {"Home": lists["Work"], "Work": lists["Home"]}
        items = [(item["id"], item["list"]) for item in call(first, session, "reminder_list", {})["reminders"]]
    except Exception as error:
        return {"answered": 0, "refused": ["the reminders could not be listed: %r" % error]}
    threads = [threading.Thread(target=move, args=(items[index::4], other)) for index in range(4)]
    for thread in threads:
        thread.start()
    for thread in threads:
        thread.join()
    return {"answered": answered[0], "refused": refused}

with open(rounds) as lines:
    for line in lines:
        port, session = line.split()
        result = run(int(port), session)
        with open(report, "a") as out:
            out.write(json.dumps(result) + "\n")
PY
mover=$!
exec 3>"$E2E_DIR/rounds"

for round in $(seq 1 "$rounds"); do
  rm -f "$E2E_DIR/moving"
  e2e_start_app '["reminders"]'
  echo "$E2E_PORT $(e2e_open_session)" >&3
  for _ in $(seq 1 200); do [[ -f "$E2E_DIR/moving" ]] && break; sleep 0.05; done
  sleep "0.$(printf '%03d' $((RANDOM % 400)))"
  kill -KILL "$E2E_PID"
  wait "$E2E_PID" 2>/dev/null
  E2E_PID=""
  for _ in $(seq 1 600); do (($(wc -l <"$E2E_DIR/answered" 2>/dev/null || echo 0) >= round)) && break; sleep 0.05; done
  answered=$(sed -n "${round}p" "$E2E_DIR/answered")
  counts=$(uid_counts)
  echo "round $round: $(jq .answered <<<"$answered") moves answered before the kill," \
    "$(ls "$lists/home" | grep -c '\.ics$') reminders in Home, $(ls "$lists/work" | grep -c '\.ics$') in Work"
  expect_jq "round $round: no move is refused" '.refused == []' "$answered"
  expect_eq "round $round: every reminder is in exactly one list" "" "$(awk '$1 != 1' <<<"$counts")"
  expect_eq "round $round: no reminder is lost" "$reminders" "$(grep -c . <<<"$counts")"
done
exec 3>&-
wait "$mover"

e2e_start_app '["reminders"]'
e2e_call_tool "$(e2e_open_session)" reminder_list
listed=$(jq -r '.result.content[0].text | sub("^[^\n]*\n"; "") | fromjson | .reminders[].id' <<<"$HTTP_BODY" 2>/dev/null)
expect_eq "the app lists each reminder once after the kills" "$reminders $reminders" \
  "$(grep -c . <<<"$listed") $(sort -u <<<"$listed" | grep -c .)"
e2e_finish
