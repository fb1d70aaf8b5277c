#!/usr/bin/env bash
# A calendar tool through the running endpoint: an event created over MCP is
# written as an iCalendar file in the user's calendar folder and listed back.
source "$(dirname "$0")/lib.sh"
export TZ=Europe/Berlin
fixtures="$(cd "$(dirname "$0")/../fixtures/calendar" && pwd)"

config="$E2E_DIR/home/.config/app.zub.brimlet"
calendar="$E2E_DIR/home/.local/share/brimlet/calendars/personal"
mkdir -p "$config" "$calendar"
printf '{"calendars": "fullAccess", "reminders": "fullAccess"}\n' >"$config/permissions.json"
printf 'Personal' >"$calendar/displayname"

e2e_start_app '["calendar", "reminders"]'
session=$(e2e_open_session)

call() { e2e_call_tool "$session" "$@"; }  # call TOOL [ARGUMENTS-JSON]

call calendar_create_event '{"title":"Dentist","start_date":"2031-03-04T10:00:00Z","end_date":"2031-03-04T11:00:00Z"}'
expect_eq "create answers 200" 200 "$HTTP_STATUS"
expect_jq "the event is created without the error flag" '.result.isError == false' "$HTTP_BODY"
expect_jq "the answer starts with its headline" '.result.content[0].text | startswith("Event created successfully:")' "$HTTP_BODY"

files=$(find "$calendar" -name '*.ics' | wc -l)
expect_eq "one iCalendar file is written" 1 "$files"
expect_contains "the file holds the event" "SUMMARY:Dentist" "$(cat "$calendar"/*.ics)"

call calendar_list_events '{"start_date":"2031-03-04T00:00:00Z","end_date":"2031-03-05T00:00:00Z"}'
expect_jq "the event is listed back" '.result.content[0].text | contains("\"title\" : \"Dentist\"")' "$HTTP_BODY"

call calendar_list_events '{"start_date":"not a date","end_date":"2031-03-05T00:00:00Z"}'
expect_jq "an unparsable date is refused with the error flag" '.result.isError == true' "$HTTP_BODY"

call calendar_delete_event '{"event_id":"../../../../etc/passwd"}'
expect_jq "a path as an id is only an unknown id" '.result.content[0].text | startswith("Event not found with ID: ")' "$HTTP_BODY"

# A weekly event written by khal (its VTIMEZONE holds only the transitions
# around its first start) stays at 07:00 Berlin time a year later.
cp "$fixtures/6C1F0E2A9B3D4E5F8A7B6C5D4E3F2A1B.ics" "$calendar/"
call calendar_list_events '{"start_date":"2027-12-13T00:00:00","end_date":"2027-12-13T23:59:59"}'
expect_jq "a khal event keeps its wall-clock time after later transitions" \
  '.result.content[0].text | contains("\"start_date\" : \"2027-12-13T07:00:00+01:00\"")' "$HTTP_BODY"

# Files that another program adds or changes between two calls are seen on the next call.
event_file() { # TITLE
  printf 'BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//test//EN\r\nBEGIN:VEVENT\r\nUID:synced\r\nDTSTAMP:20310101T000000Z\r\nDTSTART:20310305T100000Z\r\nDTEND:20310305T110000Z\r\nSUMMARY:%s\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n' "$1"
}
event_file Alpha >"$calendar/synced.ics"
call calendar_list_events '{"start_date":"2031-03-05T00:00:00Z","end_date":"2031-03-06T00:00:00Z"}'
expect_jq "a file added by another program is listed" '.result.content[0].text | contains("\"title\" : \"Alpha\"")' "$HTTP_BODY"
event_file Omega >"$calendar/synced.ics"
touch -d '+5 seconds' "$calendar/synced.ics"
call calendar_list_events '{"start_date":"2031-03-05T00:00:00Z","end_date":"2031-03-06T00:00:00Z"}'
expect_jq "a file changed in place (same size) is read again" '.result.content[0].text | contains("\"title\" : \"Omega\"")' "$HTTP_BODY"
rm "$calendar/synced.ics"
call calendar_list_events '{"start_date":"2031-03-05T00:00:00Z","end_date":"2031-03-06T00:00:00Z"}'
expect_jq "a removed file is no longer listed" '.result.content[0].text | startswith("Found 0 events:")' "$HTTP_BODY"

# Another program nests components 120,000 levels deep beside a listed event (2.4 MB): the
# file is left out of the listing, an edit of its event is refused with nothing written, and
# Brimlet answers on. (The unit tests go up to the 16 MiB a file may have.)
event_file Beside >"$calendar/nested.ics"
call calendar_list_events '{"start_date":"2031-03-05T00:00:00Z","end_date":"2031-03-06T00:00:00Z"}'
beside=$(jq -r '.result.content[0].text | sub("^[^\n]*\n"; "") | fromjson | .events[0].id' <<<"$HTTP_BODY")
python3 -c '
import sys
head, tail = open(sys.argv[1], "rb").read().split(b"END:VCALENDAR")
open(sys.argv[1], "wb").write(head + b"BEGIN:X-N\r\n" * 120000 + b"END:X-N\r\n" * 120000 + b"END:VCALENDAR" + tail)
' "$calendar/nested.ics"
nested_before=$(sha256sum <"$calendar/nested.ics")
call calendar_list_events '{"start_date":"2031-03-04T00:00:00Z","end_date":"2031-03-06T00:00:00Z"}'
expect_jq "a file nested past the bound is left out, the other files listed" \
  '.result.content[0].text | (contains("\"title\" : \"Dentist\"") and (contains("Beside") | not))' "$HTTP_BODY"
call calendar_update_event "{\"event_id\":\"$beside\",\"title\":\"Renamed\"}"
expect_jq "an edit of its event is refused" \
  '.result.isError and (.result.content[0].text | contains("its components are nested more than 64 levels deep"))' \
  "$HTTP_BODY"
expect_eq "the nested file is not written" "$nested_before" "$(sha256sum <"$calendar/nested.ics")"
call server_info
expect_jq "Brimlet answers after the nested file" '.result.isError == false' "$HTTP_BODY"
rm "$calendar/nested.ics"

# Two clients change one event, and one to-do, at the same moment (an
# assistant sending its tool calls in parallel): each call sets only what it
# names, on what the other wrote, so both changes of every round are in the
# file and both calls answer success.
other_session=$(e2e_open_session)
call_into() { # OUTPUT SESSION TOOL ARGUMENTS-JSON: a tools/call whose answer goes to OUTPUT
  curl -sS --max-time 60 -H 'Content-Type: application/json' -H 'Accept: application/json, text/event-stream' \
    -H "Mcp-Session-Id: $2" -o "$1" "$E2E_URL" \
    --data-binary "{\"jsonrpc\":\"2.0\",\"id\":$RANDOM,\"method\":\"tools/call\",\"params\":{\"name\":\"$3\",\"arguments\":$4}}"
}
event_file Meeting >"$calendar/shared.ics"
call calendar_list_events '{"start_date":"2031-03-05T00:00:00Z","end_date":"2031-03-06T00:00:00Z"}'
event_id=$(jq -r '.result.content[0].text | sub("^[^\n]*\n"; "") | fromjson | .events[0].id' <<<"$HTTP_BODY")
lists="$E2E_DIR/home/.local/share/brimlet/reminders"
mkdir -p "$lists/home"
printf 'BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//test//EN\r\nBEGIN:VTODO\r\nUID:task\r\nDTSTAMP:20310101T000000Z\r\nSUMMARY:Task\r\nSTATUS:NEEDS-ACTION\r\nEND:VTODO\r\nEND:VCALENDAR\r\n' >"$lists/home/task.ics"
call reminder_list
task_id=$(jq -r '.result.content[0].text | sub("^[^\n]*\n"; "") | fromjson | .reminders[0].id' <<<"$HTTP_BODY")
lost=""
for round in $(seq 1 12); do
  done=$([[ $((round % 2)) == 0 ]] && echo true || echo false)
  calls=()
  call_into "$E2E_DIR/first" "$session" calendar_update_event "{\"event_id\":\"$event_id\",\"title\":\"Title $round\"}" &
  calls+=($!)
  call_into "$E2E_DIR/second" "$other_session" calendar_update_event "{\"event_id\":\"$event_id\",\"location\":\"Room $round\"}" &
  calls+=($!)
  call_into "$E2E_DIR/third" "$session" reminder_update "{\"reminder_id\":\"$task_id\",\"title\":\"Task $round\"}" &
  calls+=($!)
  call_into "$E2E_DIR/fourth" "$other_session" reminder_update "{\"reminder_id\":\"$task_id\",\"completed\":$done}" &
  calls+=($!)
  wait "${calls[@]}"
  for answer in first second third fourth; do
    jq -e '.result.isError == false' "$E2E_DIR/$answer" >/dev/null || lost+="round $round: $answer answered $(cat "$E2E_DIR/$answer"); "
  done
  event_text=$(tr -d '\r' <"$calendar/shared.ics")
  task_text=$(tr -d '\r' <"$lists/home/task.ics")
  status=$([[ $done == true ]] && echo COMPLETED || echo NEEDS-ACTION)
  grep -qx "SUMMARY:Title $round" <<<"$event_text" || lost+="round $round: the title; "
  grep -qx "LOCATION:Room $round" <<<"$event_text" || lost+="round $round: the location; "
  grep -qx "SUMMARY:Task $round" <<<"$task_text" || lost+="round $round: the to-do's title; "
  grep -qx "STATUS:$status" <<<"$task_text" || lost+="round $round: the to-do's completion; "
done
expect_eq "calls at once on one event and one to-do all answer success and all land" "" "$lost"

# A listing asked for a thousand years says that it searched four.
call calendar_list_events '{"start_date":"2024-01-01T00:00:00Z","end_date":"3024-01-01T00:00:00Z"}'
expect_jq "a listing past four years says where it stopped" \
  '.result.content[0].text | contains("\"search_end_date\" : \"2028-01-01T01:00:00+01:00\",\n  \"truncated\" : false")' "$HTTP_BODY"

e2e_finish
