#!/usr/bin/env bash
# A calendar tool through the running endpoint: an event created over MCP is
# written as an iCalendar file in the user's calendar folder and listed back.
source "$(dirname "$0")/lib.sh"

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

e2e_finish
