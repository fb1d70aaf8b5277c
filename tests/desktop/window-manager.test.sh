#!/usr/bin/env bash
# The real application on a real X server (a private Xvfb, openbox, trayer) while a person
# types into another program (xev, which prints every key it gets): words, spaces and
# Returns every few hundred milliseconds. The window manager moves the keyboard and the
# windows around Brimlet's popover and its consent card:
# - another program's window comes up, or is activated, while the popover is open: the
#   popover closes and every key typed reaches that window;
# - a client's card comes while the popover was open and the user went to another window:
#   the typing answers nothing; a card over the popover stays, as a window of its own, when
#   another window is activated;
# - the card hidden by the window manager (minimised, the desktop shown, unmapped) comes
#   back within seconds, unanswered, when another question comes or the user opens the
#   popover; a workspace switch leaves it in sight;
# - the user answers a card over the popover: the popover stays, and the next card comes.
# Nothing is stored in permissions.json but that answer, and every key typed for xev
# reaches it.
#
# Usage: window-manager.test.sh <path-to-brimlet> <build-dir>
source "$(dirname "$0")/../e2e/lib.sh"

source "$(dirname "$0")/session-lib.sh"
desktop_require_tools window-manager Xvfb openbox trayer xdotool xwininfo xprop xev stdbuf || exit 1
TYPING_PID=""
stop_typing() { [[ -z "$TYPING_PID" ]] || { kill "$TYPING_PID" 2>/dev/null; wait "$TYPING_PID" 2>/dev/null; TYPING_PID=""; }; }
XEV_PIDS=()
stop_xevs() { local pid; for pid in "${XEV_PIDS[@]}"; do kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null; done; }
trap 'stop_typing; stop_xevs; e2e_stop_app; desktop_stop_session; e2e_cleanup' EXIT
desktop_start_session "$E2E_DIR" || exit 1

export TZ=Europe/Berlin
config="$E2E_DIR/home/.config/app.zub.brimlet"
mkdir -p "$E2E_DIR/home/.local/share/brimlet/calendars/personal" "$E2E_DIR/home/.local/share/brimlet/reminders" \
  "$E2E_DIR/runtime"
chmod 700 "$E2E_DIR/runtime"

# ---- the other program ----------------------------------------------------------------

# start_xev NAME X Y: starts xev with a window at X,Y that prints its keys (and property
# changes) to $E2E_DIR/NAME.events; sets the variable NAME to its window once the window manager shows
# it (and, as it does with a new window, activates it).
start_xev() {
  local name=$1 window=""
  stdbuf -oL xev -name "$name" -geometry "240x160+$2+$3" -event keyboard -event focus -event structure -event property \
    >"$E2E_DIR/$name.events" 2>&1 &
  XEV_PIDS+=($!)
  find_window() {
    window=$(sed -n 's/^Outer window is \(0x[0-9a-f]*\).*/\1/p' "$E2E_DIR/$name.events")
    [[ -n "$window" ]] && xwininfo -id "$window" | grep -q IsViewable
  }
  desktop_wait_for 20 find_window || { e2e_fail "$name comes up"; return 1; }
  printf -v "$name" '%d' "$window"
}

# keys_of NAME: how many keys xev NAME got so far.
keys_of() { grep -c '^KeyPress event' "$E2E_DIR/$1.events"; }

# has_keyboard WINDOW: whether the window system gives WINDOW the keyboard.
has_keyboard() { [[ "$(xdotool getwindowfocus 2>/dev/null)" == "$1" ]]; }

# activate WINDOW: the window manager activates it, as `xdotool windowactivate` asks.
activate() {
  xdotool windowactivate "$1" 2>/dev/null
  # The deadline bounds a hang.
  desktop_wait_for 30 has_keyboard "$1"
}

# type_for SECONDS: types words, a space after each, and Returns every few hundred
# milliseconds, wherever the keyboard goes; writes how many keys it typed to
# $E2E_DIR/typed. Runs in the background (TYPING_PID); expect_every_key waits for it.
type_for() {
  rm -f "$E2E_DIR/typed"
  (
    words=(hello world yes allow ok)
    keys=0
    end=$((SECONDS + $1))
    while ((SECONDS < end)); do
      word=${words[RANDOM % ${#words[@]}]}
      "$TYPE_KEYS" "$word " 30 && keys=$((keys + ${#word} + 1))
      sleep 0.2
      "$TYPE_KEYS" --key Return && keys=$((keys + 1))
      sleep 0.3
    done
    echo "$keys" >"$E2E_DIR/typed"
  ) &
  TYPING_PID=$!
}

# expect_every_key SCENE NAME BEFORE: once the typing ends and xev NAME has printed every
# key it got, every key typed since it had BEFORE reached it.
expect_every_key() {
  local typed after
  wait "$TYPING_PID"
  TYPING_PID=""
  typed=$(cat "$E2E_DIR/typed")
  xev_printed_all "${!2}" "$E2E_DIR/$2.events" || echo "xev printed no mark: keys still on their way are not counted" >&2
  after=$(keys_of "$2")
  expect_eq "$1: every key typed for $2 reaches it" "$typed" "$((after - $3))"
}

# ---- Brimlet's windows -----------------------------------------------------------------


# shown_card TITLE: the viewable card of that title (e.g. "Calendar Access"), if any.
shown_card() { xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n 1; }
card_is_shown() { [[ -n "$(shown_card "$1")" ]]; }
card_is_hidden() { ! card_is_shown "$1"; }

# popover_is_open: the tray's popover (320 wide, the card is too) is on screen.
popover_is_open() {
  local card
  card=$(xdotool search --onlyvisible --name ' Access$' 2>/dev/null | tr '\n' ' ')
  brimlet_windows | awk -v cards=" $card" '$3 == 320 && index(cards, " " $5 " ") == 0 { found = 1 } END { exit !found }'
}

popover_is_closed() { ! popover_is_open; }

# open_popover: the user clicks the tray icon; the popover is open once Brimlet has handled
# what it does at once. A click that opened nothing, once Brimlet has handled it, is made
# again.
open_popover() {
  local tray tx ty tw th
  tray=$(brimlet_windows | awk '$3 <= 48 && $4 <= 48 && $2 < 40 { print; exit }')
  [[ -n "$tray" ]] || { e2e_fail "the tray icon is shown" "$(brimlet_windows)"; return 1; }
  read -r tx ty tw th _ <<<"$tray"
  for _ in 1 2 3; do
    xdotool mousemove $((tx + tw / 2)) $((ty + th / 2)) click 1
    if desktop_wait_for 3 popover_is_open || { brimlet_caught_up && popover_is_open; }; then
      brimlet_caught_up
      return 0
    fi
  done
  e2e_fail "the tray icon opens the popover" "$(brimlet_windows)"
  return 1
}

# expect_popover_closes SCENE
expect_popover_closes() {
  # The deadline bounds a hang.
  if desktop_wait_for 30 popover_is_closed; then
    e2e_pass "$1: the popover closes"
  else
    e2e_fail "$1: the popover closes" "$(brimlet_windows)"
  fi
}

# expect_nothing_stored SCENE
expect_nothing_stored() {
  if [[ -s "$config/permissions.json" ]] && grep -q '"calendars"\|"reminders"' "$config/permissions.json"; then
    e2e_fail "$1: nothing is stored" "$(cat "$config/permissions.json")"
  else
    e2e_pass "$1: nothing is stored"
  fi
}

# ---- the clients -----------------------------------------------------------------------

SESSION=""
CALLS=1
# ask TOOL: a client calls TOOL in the background; it waits for the card's answer.
ask() {
  CALLS=$((CALLS + 1))
  curl -s -o "$E2E_DIR/$1.answer" --max-time 150 -H 'Content-Type: application/json' \
    -H 'Accept: application/json, text/event-stream' -H "Mcp-Session-Id: $SESSION" \
    --data-binary "{\"jsonrpc\":\"2.0\",\"id\":$CALLS,\"method\":\"tools/call\",\"params\":{\"name\":\"$1\",\"arguments\":{}}}" \
    "$E2E_URL" &
}

E2E_PORT=$(e2e_free_port) || exit 1
E2E_URL="http://localhost:$E2E_PORT/mcp"
e2e_write_defaults '["calendar", "reminders"]'
HOME="$E2E_DIR/home" XDG_CONFIG_HOME="$E2E_DIR/home/.config" XDG_DATA_HOME="$E2E_DIR/home/.local/share" \
  XDG_RUNTIME_DIR="$E2E_DIR/runtime" QT_QPA_PLATFORM=xcb \
  "$E2E_BRIMLET" </dev/null >>"$E2E_DIR/brimlet.log" 2>&1 &
E2E_PID=$!
desktop_wait_for 30 e2e_port_answers "$E2E_PORT" || { e2e_fail "brimlet serves"; e2e_finish; }
SESSION=$(e2e_open_session)
desktop_wait_for 20 bash -c "xdotool search --pid $E2E_PID | grep -q ." || e2e_fail "brimlet shows its tray icon"

# ---- a window activated over the open popover -------------------------------------------

SCENE="a window coming up over the popover"
start_xev editor 40 420 || e2e_finish
activate "$editor" || e2e_fail "the editor gets the keyboard"
open_popover
# A second program's window comes up; the window manager activates it.
start_xev terminal 40 640 || e2e_finish
desktop_wait_for 30 has_keyboard "$terminal" || e2e_fail "$SCENE: the window manager activates it"
before=$(keys_of terminal)
type_for 3
expect_every_key "$SCENE" terminal "$before"
expect_popover_closes "$SCENE"

SCENE="a window activated over the popover"
open_popover
activate "$editor" || e2e_fail "$SCENE: the window manager activates it"
before=$(keys_of editor)
type_for 3
expect_every_key "$SCENE" editor "$before"
expect_popover_closes "$SCENE"

# The user came from the editor, the window manager's active window, to the popover.
SCENE="the window the user came from activated again over the popover"
open_popover
activate "$editor" || e2e_fail "$SCENE: the window manager activates it"
before=$(keys_of editor)
type_for 3
expect_every_key "$SCENE" editor "$before"
expect_popover_closes "$SCENE"

# ---- a card opening after it, and a card over the popover --------------------------------

SCENE="a card opening while the user types elsewhere"
open_popover
activate "$terminal"
before=$(keys_of terminal)
type_for 7
sleep 1
ask calendar_list
desktop_wait_for 30 card_is_shown "Calendar Access" || e2e_fail "$SCENE: the calendar call opens its card"
expect_every_key "$SCENE" terminal "$before"
expect_nothing_stored "$SCENE"
card_is_shown "Calendar Access" && e2e_pass "$SCENE: the card stays, unanswered" ||
  e2e_fail "$SCENE: the card stays, unanswered"
expect_popover_closes "$SCENE"

# ---- a card hidden by the window manager ---------------------------------------------------

SCENE="a minimised card"
activate "$editor"
before=$(keys_of editor)
type_for 6
card=$(shown_card "Calendar Access")
xdotool windowminimize "$card"
desktop_wait_for 30 card_is_hidden "Calendar Access" ||
  e2e_fail "$SCENE: the window manager hides it"
brimlet_caught_up
ask reminder_list_lists
if desktop_wait_for 30 card_is_shown "Calendar Access"; then
  e2e_pass "$SCENE: a new question brings it back"
else
  e2e_fail "$SCENE: a new question brings it back" "$(brimlet_windows)"
fi
expect_every_key "$SCENE" editor "$before"
expect_nothing_stored "$SCENE"
has_keyboard "$editor" && e2e_pass "$SCENE: the editor keeps the keyboard" ||
  e2e_fail "$SCENE: the editor keeps the keyboard" "focus: $(xdotool getwindowfocus)"

SCENE="an unmapped card"
card=$(shown_card "Calendar Access")
xdotool windowunmap "$card"
desktop_wait_for 30 card_is_hidden "Calendar Access" || e2e_fail "$SCENE: it is taken off the screen"
brimlet_caught_up
# The user opens the popover: the card comes back over it.
open_popover
if desktop_wait_for 30 card_is_shown "Calendar Access"; then
  e2e_pass "$SCENE: opening the popover brings it back"
else
  e2e_fail "$SCENE: opening the popover brings it back" "$(brimlet_windows)"
fi

SCENE="a card over the popover when another window is activated"
activate "$terminal" || e2e_fail "$SCENE: the window manager activates it"
before=$(keys_of terminal)
type_for 3
expect_every_key "$SCENE" terminal "$before"
expect_popover_closes "$SCENE"
card_is_shown "Calendar Access" && e2e_pass "$SCENE: the card stays, unanswered" ||
  e2e_fail "$SCENE: the card stays, unanswered" "$(brimlet_windows)"
expect_nothing_stored "$SCENE"

SCENE="a card behind the shown desktop"
xdotool key super+d
desktop_wait_for 30 card_is_hidden "Calendar Access" || e2e_fail "$SCENE: showing the desktop hides it"
brimlet_caught_up
# The question brings back the card as a new one, whose second on screen starts then.
LOG_FROM=$(log_lines)
ask calendar_list
if desktop_wait_for 30 card_is_shown "Calendar Access"; then
  e2e_pass "$SCENE: a new question brings it back"
else
  e2e_fail "$SCENE: a new question brings it back" "$(brimlet_windows)"
fi

SCENE="a workspace switch"
xdotool set_desktop 1
sleep 1
card_is_shown "Calendar Access" && e2e_pass "$SCENE: the card stays in sight" ||
  e2e_fail "$SCENE: the card stays in sight" "$(brimlet_windows)"
xdotool set_desktop 0
expect_nothing_stored "$SCENE"

# The user answers a card over the popover: the keyboard stays in Brimlet, where the user
# is, so the popover stays, and the next question comes over it.
SCENE="a card over the popover answered"
# The card shown (brought back by the question before) has had its second, so that the
# card brought back next is the one whose second the log tells next.
once_the_card_answers_clicks
xdotool windowunmap "$(shown_card "Calendar Access")"
desktop_wait_for 30 card_is_hidden "Calendar Access" || e2e_fail "$SCENE: it is taken off the screen"
LOG_FROM=$(log_lines)
open_popover
desktop_wait_for 30 card_is_shown "Calendar Access" || e2e_fail "$SCENE: the card comes back over the popover"
once_the_card_answers_clicks
read -r cx cy cw ch < <(window_geometry "$(shown_card "Calendar Access")")
# A click on the card's title, once it takes clicks, gives it the keyboard (Brimlet handles
# it); its buttons answer.
xdotool mousemove $((cx + cw / 2)) $((cy + 20)) click 1
brimlet_caught_up
xdotool mousemove $((cx + cw / 4)) $((cy + ch - 30)) click 1  # "Don't Allow"
if desktop_wait_for 30 grep -q '"calendars" : "denied"' "$config/permissions.json"; then
  e2e_pass "$SCENE: the refusal is stored"
else
  e2e_fail "$SCENE: the refusal is stored" "$(cat "$config/permissions.json" 2>/dev/null)"
fi
desktop_wait_for 30 card_is_shown "Reminders Access" && e2e_pass "$SCENE: the next card comes" ||
  e2e_fail "$SCENE: the next card comes" "$(brimlet_windows)"
sleep 1
brimlet_caught_up
popover_is_open && e2e_pass "$SCENE: the popover stays" || e2e_fail "$SCENE: the popover stays" "$(brimlet_windows)"
grep -q '"reminders"' "$config/permissions.json" && e2e_fail "$SCENE: nothing else is stored" "$(cat "$config/permissions.json")" ||
  e2e_pass "$SCENE: nothing else is stored"

e2e_finish
