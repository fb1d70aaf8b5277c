#!/usr/bin/env bash
# The real application on a real X server (a private Xvfb, openbox, trayer) with a
# consent card open for a client's calendar call, while another call runs a slow
# script: the popover's Quit, SIGTERM and SIGINT each end it within 5 s with status 0.
# The card closes as declined this time (nothing is stored) and the waiting call
# answers as refused; a second signal during the stop is logged, and the stop goes on.
#
# Usage: quit-with-card.test.sh <path-to-brimlet> <build-dir>
source "$(dirname "$0")/../e2e/lib.sh"

source "$(dirname "$0")/session-lib.sh"
desktop_require_tools quit-with-card Xvfb openbox trayer xdotool xwininfo xprop || exit 1
trap 'e2e_stop_app; desktop_stop_session; e2e_cleanup' EXIT
desktop_start_session "$E2E_DIR" || exit 1

e2e_use_slow_script_runner 30
export TZ=Europe/Berlin
config="$E2E_DIR/home/.config/app.zub.brimlet"

# Starts the application on the display, nothing granted, and a calendar call
# waiting on its card while a mail call's script runs.
start_with_a_card() {
  rm -f "$config/permissions.json" "$E2E_DIR"/scripts/*
  mkdir -p "$E2E_DIR/home/.local/share/brimlet/calendars/personal" "$E2E_DIR/home/.config" \
    "$E2E_DIR/home/.local/share" "$E2E_DIR/runtime"
  chmod 700 "$E2E_DIR/runtime"
  E2E_PORT=$(e2e_free_port) || exit 1
  E2E_URL="http://localhost:$E2E_PORT/mcp"
  e2e_write_defaults '["calendar", "mail"]'
  HOME="$E2E_DIR/home" XDG_CONFIG_HOME="$E2E_DIR/home/.config" XDG_DATA_HOME="$E2E_DIR/home/.local/share" \
    XDG_RUNTIME_DIR="$E2E_DIR/runtime" QT_QPA_PLATFORM=xcb \
    "$E2E_BRIMLET" </dev/null >>"$E2E_DIR/brimlet.log" 2>&1 &
  E2E_PID=$!
  desktop_wait_for 30 e2e_port_answers "$E2E_PORT" || { echo "FAIL: brimlet did not serve" >&2; tail -n 40 "$E2E_DIR/brimlet.log" >&2; exit 1; }
  local session
  session=$(e2e_open_session)
  local headers=(-H 'Content-Type: application/json' -H 'Accept: application/json, text/event-stream'
    -H "Mcp-Session-Id: $session")
  curl -s -o "$E2E_DIR/mail.answer" --max-time 40 "${headers[@]}" \
    --data-binary '{"jsonrpc":"2.0","id":2,"method":"tools/call","params":{"name":"mail_get_accounts","arguments":{}}}' \
    "$E2E_URL" &
  MAIL_CALL=$!
  curl -s -o "$E2E_DIR/calendar.answer" --max-time 40 "${headers[@]}" \
    --data-binary '{"jsonrpc":"2.0","id":3,"method":"tools/call","params":{"name":"calendar_list","arguments":{}}}' \
    "$E2E_URL" &
  CALENDAR_CALL=$!
  desktop_wait_for 20 test -f "$E2E_DIR/scripts/script-1.applescript" || e2e_fail "$ROUND: the mail call runs its script"
  if desktop_wait_for 20 xdotool search --onlyvisible --name '^Calendar Access$'; then
    CARD_WINDOW=$(xdotool search --onlyvisible --name '^Calendar Access$' | head -n 1)
    e2e_pass "$ROUND: the calendar call opens its card"
  else
    e2e_fail "$ROUND: the calendar call opens its card"
  fi
  STARTED_STOP=0
}

# expect_end: the process ends within 5 s of STARTED_STOP with status 0, the card
# closed and nothing stored; the calendar call answers as refused.
expect_end() {
  while ((SECONDS < STARTED_STOP + 6)) && kill -0 "$E2E_PID" 2>/dev/null; do sleep 0.1; done
  local took=$((SECONDS - STARTED_STOP))
  if kill -0 "$E2E_PID" 2>/dev/null; then
    e2e_fail "$ROUND: brimlet ends within 5 s" "still running after $took s"
    e2e_stop_app
  else
    wait "$E2E_PID"
    expect_eq "$ROUND: brimlet exits with status 0" 0 "$?"
    E2E_PID=""
    ((took <= 5)) && e2e_pass "$ROUND: brimlet ends within 5 s" || e2e_fail "$ROUND: brimlet ends within 5 s" "took $took s"
  fi
  wait "$CALENDAR_CALL" "$MAIL_CALL" 2>/dev/null
  if [[ -f "$config/permissions.json" ]] && grep -q calendars "$config/permissions.json"; then
    e2e_fail "$ROUND: nothing is stored" "$(cat "$config/permissions.json")"
  else
    e2e_pass "$ROUND: nothing is stored"
  fi
  expect_match "$ROUND: the waiting calendar call answers as refused" '"isError" ?: ?true' \
    "$(cat "$E2E_DIR/calendar.answer" 2>/dev/null)"
}

# Signals: the first stops Brimlet; a second one, while the stop waits for the running
# script, is logged and changes nothing.
for signal in TERM INT; do
  ROUND="SIG$signal"
  start_with_a_card
  number=$(kill -l "$signal")
  STARTED_STOP=$SECONDS
  kill -"$signal" "$E2E_PID"
  e2e_wait_for_log "Received signal $number, shutting down" 5 || e2e_fail "$ROUND: the signal is logged"
  kill -"$signal" "$E2E_PID" 2>/dev/null
  if e2e_wait_for_log "Received signal $number, already shutting down" 5; then
    e2e_pass "$ROUND: a second signal during the stop is logged"
  else
    e2e_fail "$ROUND: a second signal during the stop is logged"
  fi
  expect_end
done

# brimlet_windows: the geometry and id of each of Brimlet's viewable windows but the
# card, one a line.
brimlet_windows() {
  local id geometry
  for id in $(xdotool search --pid "$E2E_PID" 2>/dev/null); do
    [[ "$id" == "${CARD_WINDOW:-}" ]] && continue
    geometry=$(window_geometry "$id" 2>/dev/null) && echo "$geometry $id"
  done
}

# click X Y
click() { xdotool mousemove "$1" "$2" click 1; }

# The popover's Quit, as a user gives it: the tray icon opens the popover, its Quit
# button (at the bottom right of the panel) the confirmation, and its "Quit" quits.
ROUND="Quit"
start_with_a_card
tray=$(brimlet_windows | awk '$3 <= 48 && $4 <= 48 && $2 < 40 { print; exit }')
if [[ -z "$tray" ]]; then
  e2e_fail "Quit: the tray icon is shown" "$(brimlet_windows)"
else
  read -r tx ty tw th _ <<<"$tray"
  popover=""
  find_popover() { popover=$(brimlet_windows | awk '$3 == 320 { print; exit }'); [[ -n "$popover" ]]; }
  for _ in 1 2 3 4 5; do
    click $((tx + tw / 2)) $((ty + th / 2))
    desktop_wait_for 3 find_popover && break
  done
  if [[ -z "$popover" ]]; then
    e2e_fail "Quit: the tray icon opens the popover" "$(brimlet_windows)"
  else
    read -r px py pw ph _ <<<"$popover"
    # The arrow (8 px) points up at the tray; the bar's buttons are 24 px, 12 px in.
    click $((px + pw - 24)) $((py + ph - 24))
    find_confirmation() {
      confirmation=$(brimlet_windows | awk -v py="$py" -v ph="$ph" '$3 != 320 && $3 > 100 && $2 > py + ph / 2 { print; exit }')
      [[ -n "$confirmation" ]]
    }
    if desktop_wait_for 5 find_confirmation; then
      read -r cx cy cw ch _ <<<"$confirmation"
      # Its "Quit" is the last button, 16 px in from the panel's bottom right.
      STARTED_STOP=$SECONDS
      click $((cx + cw - 36)) $((cy + ch - 30))
      expect_end
    else
      e2e_fail "Quit: the Quit button opens its confirmation" "$(brimlet_windows)"
    fi
  fi
fi

e2e_finish
