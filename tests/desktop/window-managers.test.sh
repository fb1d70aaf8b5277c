#!/usr/bin/env bash
# A person at a real desktop under one window manager (the third argument: openbox, twm,
# xfwm4, icewm, fluxbox, metacity, mutter, kwin_x11, awesome, marco, jwm, ctwm,
# ctwm_vscreens (ctwm with its virtual screen), herbstluftwm, bspwm, spectrwm, notion,
# enlightenment), with the real application, while
# tools ask for permissions. They type into another program (xev, which prints every key it
# gets) a line of "hello world" about once a second. Scenes:
# - a tool's card comes while the user types elsewhere;
# - another window is activated over the open popover (the user clicks it, or a task bar
#   asks the window manager), then a tool's card comes;
# - Options → Authorization → "Request", "Don't Allow" on the first card, the user goes
#   back to typing through the end of the wait (BRIMLET_CONSENT_TIMEOUT) and its alert;
# - the window the user types in is minimised, closed or killed while a tool's card waits,
#   and the typing goes on: every key then reaches the window behind;
# - keys pressed in the popover as a tool's card comes;
# - a program started while the popover is open, then typing in it;
# - a card opening with the pointer resting at the screen's centre: neither the card nor
#   the frame and title bar the window manager puts around it holds the pointer;
# - a card opening under the resting pointer, clicked once a second there; then the person
#   moves onto the card and clicks its allow button once;
# - a keyboard-only answer: Request's card comes with the keyboard, Return answers it;
# - a keyboard-only answer to a tool's card that waits: Request (in the popover's options)
#   or Grant (on the permissions page) asks its question, and Return answers it;
# - after a workspace switch, a click on the card with the popover open;
# - a program made with the popover open whose window comes up after the user closed it and
#   typed on in xev (and the same without the popover);
# - one click on the tray icon while the desktop is shown, a tool's card waiting (and
#   without one): the popover opens and stays;
# - a click on the bare desktop, then typing, a tool's card waiting (and without one): no
#   key reaches xev;
# - a tool's card while the user types in a frame of tabs (notion's), then a click on the
#   card's tab and on its allow button; and the user opening the popover while the card waits
#   as a tab in the background; and Escape in the popover opened while the card waits as a
#   tab (and without a card): the popover closes, the card waits on, every key reaches xev;
# - a program started without the popover (the control of the one started with it open);
# - a program behind xev asks to be made active, from the background, with the popover open
#   (and without it): the window manager refuses it;
# - a click on a tool's card's text while the window manager is held up (as on a busy
#   machine): the card gets the keyboard once it goes on, and Return answers it;
# - the same click while Brimlet or the window manager is held up, the person going back to
#   xev at once (with the pointer or a click, as the window manager's focus goes): every key
#   typed then reaches xev and nothing is granted; or staying on the card: its ask for the
#   keyboard carries the click's time, and Return answers it.
# - a card, the pointer moved away to a corner, then onto its allow button: one click grants;
# - under a virtual root, with each mark a window manager may give it and with none: a card
#   while typing, a program started over the popover, a task bar's switch to xev over the
#   popover, the first click on allow.
# Each window manager runs the scenes its habits call for (see SCENES at the end).
# And Qt refused no activation of a window of Brimlet's (it warns of each) in any scene.
# In each, permissions.json holds only what the scene answered deliberately, every key
# typed for xev reaches it (where the scene types for xev), and the card is on screen (viewable, on the current workspace)
# within seconds.
#
# Usage: window-managers.test.sh <path-to-brimlet> <build-dir> <window-manager>
DESKTOP_WM=${3:?usage: $0 <path-to-brimlet> <build-dir> <window-manager>}
source "$(dirname "$0")/../e2e/lib.sh"

source "$(dirname "$0")/session-lib.sh"
desktop_require_tools window-managers Xvfb "${DESKTOP_WM%_vscreens}" dbus-daemon trayer xdotool xwininfo xprop xev stdbuf jq ||
  exit 1

XEV_PIDS=()
stop_xevs() { local pid; for pid in "${XEV_PIDS[@]}"; do kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null; done; }
# A window manager or a Brimlet a scene stopped (HELD_WM, HELD_BRIMLET) is let go on, so that
# it can end with the session.
HELD_WM=""
HELD_BRIMLET=""
trap '[[ -n $HELD_WM ]] && kill -CONT "$HELD_WM" 2>/dev/null; [[ -n $HELD_BRIMLET ]] && kill -CONT "$HELD_BRIMLET" 2>/dev/null
  end_scene; stop_xevs; desktop_stop_session; e2e_cleanup' EXIT
desktop_start_session "$E2E_DIR" || exit 1
echo "window manager: $DESKTOP_WM on $DISPLAY"

export TZ=Europe/Berlin
config="$E2E_DIR/home/.config/app.zub.brimlet"

# on_the_current_workspace WINDOW: the window manager puts the window (or its frame) on the
# workspace shown, or on all of them; a window it sets none on (a popup, or under twm) is
# where it is shown.
on_the_current_workspace() {
  local desktop current
  desktop=$(xprop -id "$1" _NET_WM_DESKTOP 2>/dev/null | awk -F' = ' '/=/ { print $2 }')
  current=$(xprop -root _NET_CURRENT_DESKTOP 2>/dev/null | awk -F' = ' '/=/ { print $2 }')
  [[ -z "$desktop" || -z "$current" || "$desktop" == "$current" || "$desktop" == 4294967295 ]] ||
    # A sticky window is on every workspace, whichever one the window manager names (awesome
    # names its first).
    xprop -id "$1" _NET_WM_STATE 2>/dev/null | grep -q _NET_WM_STATE_STICKY
}

# expect_card_seen: a card is viewable on the current workspace within seconds; sets CARD to
# its geometry and id.
card_seen() { CARD=$(any_card) && on_the_current_workspace "${CARD##* }"; }
expect_card_seen() {
  # The deadline bounds a hang; a busy machine may take seconds to pass a call on.
  if desktop_wait_for 30 card_seen; then
    e2e_pass "$SCENE: the card is on screen"
  else
    local id
    id=$(xdotool search --name ' Access$' 2>/dev/null | head -n 1)
    e2e_fail "$SCENE: the card is on screen" "$(brimlet_windows)" \
      "${id:+$(xprop -id "$id" _NET_WM_DESKTOP _NET_WM_STATE WM_STATE 2>&1 | tr '\n' ' ')}"
  fi
}

# card_button allow|deny: where the button of the card CARD lies (two buttons side by side,
# 20 px in from the card's sides and 16 px above its bottom).
card_button() {
  local x y w h
  read -r x y w h _ <<<"$CARD"
  if [[ $1 == allow ]]; then echo $((x + w * 3 / 4 - 5)) $((y + h - 40)); else echo $((x + w / 4 + 5)) $((y + h - 40)); fi
}

# ---- the other programs and the typing ------------------------------------------------

# start_xev NAME X Y W H: an xev window that prints its keys to $E2E_DIR/NAME.events; sets
# the variable NAME to its window once it is viewable.
start_xev() {
  local name=$1 window=""
  stdbuf -oL xev -name "$name" -geometry "$4x$5+$2+$3" -event keyboard -event focus -event structure -event property \
    >"$E2E_DIR/$name.events" 2>&1 &
  XEV_PIDS+=($!)
  printf -v "${name}_pid" '%d' $!
  find_window() {
    window=$(sed -n 's/^Outer window is \(0x[0-9a-f]*\).*/\1/p' "$E2E_DIR/$name.events")
    [[ -n "$window" ]] && xwininfo -id "$window" | grep -q IsViewable
  }
  desktop_wait_for 20 find_window || { echo "FAIL: $name did not come up; $(desktop_input_whereabouts)" >&2; exit 1; }
  printf -v "$name" '%d' "$window"
}

# has_keyboard WINDOW: keys go to WINDOW: it has the input focus, or the focus follows the
# pointer (twm's) and the pointer is on it (not on its title bar).
has_keyboard() {
  local focus X Y wx wy ww wh
  focus=$(xdotool getwindowfocus 2>/dev/null)
  [[ "$focus" == "$1" ]] && return 0
  [[ -z "$focus" ]] && eval "$(xdotool getmouselocation --shell 2>/dev/null)" &&
    read -r wx wy ww wh <<<"$(window_geometry "$1")" && ((X >= wx && X < wx + ww && Y >= wy && Y < wy + wh))
}

# focus_other: the user clicks into xev, left of where cards open.
focus_other() {
  click 400 300
  desktop_wait_for 30 has_keyboard "$other" || e2e_fail "$SCENE: a click gives xev the keyboard" "$(keyboard_whereabouts)"
}

# keyboard_whereabouts: where the pointer is, the window that has the keyboard, and the one
# typed in (TYPING_WINDOW, xev's unless a scene names another).
keyboard_whereabouts() {
  echo "$(desktop_input_whereabouts); the window typed in is $(printf '0x%x' "$TYPING_WINDOW")"
}

# frame_of WINDOW: the window manager's frame around WINDOW (its ancestor just below the
# root window), or WINDOW itself.
frame_of() {
  local id=$1 tree
  for _ in 1 2 3 4 5 6; do
    tree=$(xwininfo -children -id "$id" 2>/dev/null) || break
    grep -q '^ *Parent window id: .*(the root window)' <<<"$tree" && break
    id=$(awk '/Parent window id:/ { print $4; exit }' <<<"$tree")
  done
  echo "$id"
}

# expect_every_key_reached_other: stops the typing and compares what xev got, telling where
# the keyboard is when they differ.
expect_every_key_reached_other() {
  if [[ $DESKTOP_WM == spectrwm ]]; then expect_keys_but_spectrwms_moment; else expect_typing_reached_other keyboard_whereabouts; fi
}

# keys_but_one_stretch_without_the_keyboard LINES EVENTS FROM: xev's keys (EVENTS, FROM
# lines in) are LINES lines of "hello world" but for one stretch of keys missing where xev had
# lost the keyboard (between its FocusOut and FocusIn), if any; prints how many are missing.
keys_but_one_stretch_without_the_keyboard() {
  python3 - "$@" <<'PY'
import re, sys
lines, path, start = int(sys.argv[1]), sys.argv[2], int(sys.argv[3])
expected, got, gaps, pressed = "hello world\n" * lines, "", [], False
for line in open(path, errors="replace").read().splitlines()[start:]:
    if re.match(r"^[A-Za-z]+ event", line):
        pressed = line.startswith("KeyPress event")
        if line.startswith("FocusOut event"):
            gaps.append(len(got))
        continue
    key = pressed and re.search(r"keysym 0x[0-9a-f]+, ([^)]+)\)", line)
    if key:
        got += {"space": " ", "Return": "\n"}.get(key.group(1), key.group(1))
        pressed = False
whole = lines > 0 and got == expected
but_a_stretch = lines > 0 and any(len(got) < len(expected) and expected.startswith(got[:at]) and expected.endswith(got[at:])
                                   for at in gaps)
print(len(expected) - len(got))
sys.exit(0 if whole or but_a_stretch else 1)
PY
}

# expect_keys_but_spectrwms_moment: as expect_typing_reached_other, but spectrwm gives every
# new window the keyboard, and keys typed the moment a card appears go to a window of its own
# until Brimlet hands the keyboard back (README): those keys, typed while xev had lost the
# keyboard, in one stretch, may be missing; every other key reaches xev.
expect_keys_but_spectrwms_moment() {
  stop_typing
  xev_printed_all "$TYPING_WINDOW" "$TYPING_EVENTS" || echo "xev printed no mark: keys still on their way are not counted" >&2
  local lines missing
  lines=$(cat "$E2E_DIR/typed" 2>/dev/null || echo 0)
  if missing=$(keys_but_one_stretch_without_the_keyboard "$lines" "$TYPING_EVENTS" "$TYPED_FROM"); then
    e2e_pass "$SCENE: every key typed for xev reached it but while spectrwm held the keyboard ($lines lines, $missing keys missing)"
  else
    e2e_fail "$SCENE: every key typed for xev reached it but while spectrwm held the keyboard" \
      "typed $lines lines of \"hello world\"; xev got:" "$(typed_in_other)" "$(keyboard_whereabouts)"
  fi
}

supports_activation() { xprop -root _NET_SUPPORTED 2>/dev/null | grep -q _NET_ACTIVE_WINDOW; }

# The program the user types in covers the middle of the screen, where cards open.
TYPING_EVENTS="$E2E_DIR/other.events"
start_xev other 340 200 600 520
TYPING_WINDOW=$other

# ---- a tool's card while the user types elsewhere ---------------------------------------
a_card_while_typing() {
  SCENE="a tool's card while the user types elsewhere"
  start_brimlet
  focus_other
  start_typing
  sleep 1
  call calendar_list
  expect_card_seen
  CARD_SHOWN=$CARD
  sleep 4
  expect_every_key_reached_other
  expect_stored "nothing is stored" '{}'
  end_scene
}

# ---- another window activated over the open popover, then a tool's card -------------------
xev_over_the_open_popover() {
  for how in clicked activated; do
    SCENE="xev $how over the open popover, then a tool's card"
    [[ $how == activated ]] && ! supports_activation && { echo "skip: $SCENE ($DESKTOP_WM activates no window on request)"; continue; }
    start_brimlet
    focus_other
    if open_popover; then
      if [[ $how == clicked ]]; then click 400 300; else xdotool windowactivate "$other" 2>/dev/null; fi
      # The deadline bounds a hang.
      if desktop_wait_for 30 no_popover; then e2e_pass "$SCENE: the popover closes"; else
        e2e_fail "$SCENE: the popover closes" "$(brimlet_windows)"; fi
      # The person types once xev has the keyboard.
      desktop_wait_for 30 has_keyboard "$other" || e2e_fail "$SCENE: xev gets the keyboard" "$(keyboard_whereabouts)"
      start_typing
      sleep 1
      call calendar_list
      expect_card_seen
      sleep 4
      expect_every_key_reached_other
      expect_stored "nothing is stored" '{}'
    fi
    end_scene
  done
}

# ---- Request, Don't Allow, the user types elsewhere through the wait's end ---------------
# Don't Allow must reach the first card while Request still waits for it (an answer after
# the wait reports nothing): the wait is long enough that only a hang of the steps up to
# that click outlasts it.
request_refused_typing_through_the_alert() {
  SCENE="Request, Don't Allow, typing elsewhere through the alert"
  LOG_FROM=$(log_lines)
  start_brimlet BRIMLET_CONSENT_TIMEOUT=30
  if request_from_the_options && desktop_wait_for 30 card_seen; then
    title=$(xdotool getwindowname "${CARD##* }")
    once_the_card_answers_clicks
    click $(card_button deny)
    for i in "${!CARD_TITLES[@]}"; do [[ ${CARD_TITLES[i]} == "$title" ]] && refused=${CARD_KEYS[i]}; done
    desktop_wait_for 30 bash -c "! xdotool search --onlyvisible --name '^$title\$'" ||
      e2e_fail "$SCENE: Don't Allow answers the first card"
    expect_card_seen
    focus_other
    start_typing
    # The questions left each wait out their 30 s; the deadline only bounds a hang.
    if desktop_wait_for 90 named_window "Authorization Request"; then
      e2e_pass "$SCENE: the alert comes once the questions left time out"
    else
      e2e_fail "$SCENE: the alert comes once the questions left time out" "$(brimlet_windows)"
    fi
    sleep 5
    expect_every_key_reached_other
    expect_stored "only the refusal clicked is stored" "{\"$refused\": \"denied\"}"
  else
    e2e_fail "$SCENE: Request shows a card" "$(brimlet_windows)"
  fi
  end_scene
}

# ---- the window the user types in goes while a tool's card waits --------------------------
# The user types in an editor over xev, the pointer resting on the bare desktop beside them
# (on xev where the focus follows the pointer: twm); the editor goes, and the typing goes
# on, in xev behind it.
the_window_typed_in_goes() {
  start_brimlet
  first=1
  for how in minimised closed killed; do
    SCENE="the window typed in is $how while a tool's card waits"
    start_xev "editor_$how" 380 240 400 300
    editor=editor_$how
    # Where the window manager put it (awesome places new windows where they overlap least).
    read -r ex ey _ <<<"$(window_geometry "${!editor}")"
    click $((ex + 40)) $((ey + 40))
    # A window manager that has not yet taken the new window in may let that click go by.
    desktop_wait_for 3 has_keyboard "${!editor}" ||
      { click $((ex + 40)) $((ey + 40)); desktop_wait_for 30 has_keyboard "${!editor}"; } ||
      e2e_fail "$SCENE: a click gives the editor the keyboard" "$(keyboard_whereabouts)"
    start_typing
    if ((first)); then call calendar_list; expect_card_seen; first=0; fi
    if [[ $DESKTOP_WM == twm ]]; then xdotool mousemove 360 700; else xdotool mousemove 100 800; fi
    sleep 2
    stop_typing
    case $how in
      minimised) xdotool windowminimize "${!editor}" ;;
      closed) xdotool windowclose "${!editor}" ;;
      killed) pid=${editor}_pid; kill "${!pid}" ;;
    esac
    # The person types on once the keyboard is in xev, where the window manager (or Brimlet,
    # handing it back) puts it; the deadline bounds a hang.
    desktop_wait_for 30 has_keyboard "$other" || e2e_fail "$SCENE: the keyboard comes to xev" "$(keyboard_whereabouts)"
    start_typing
    sleep 4
    expect_every_key_reached_other
    expect_stored "the typing after it answers nothing" '{}'
  done
  end_scene
}

# ---- keys pressed in the popover as a tool's card comes -----------------------------------
# Space there may switch the service off and on, which turns away a tool call that has not
# reached Brimlet yet (a card already made stays): the keys start once the card's window is
# made, as it comes up.
card_made() { xdotool search --name ' Access$'; }
keys_in_the_popover() {
  SCENE="keys pressed in the popover as a tool's card comes"
  start_brimlet
  focus_other
  if open_popover; then
    xdotool key Tab Down
    call calendar_list
    # The deadline bounds a hang; a busy machine may take seconds to pass the call on.
    desktop_wait_for 30 card_made || e2e_fail "$SCENE: the tool's call makes a card" "$(brimlet_windows)"
    for _ in 1 2 3 4 5 6; do xdotool key Tab; sleep 0.2; xdotool key space; sleep 0.2; xdotool key Down Return; sleep 0.4; done
    expect_card_seen
    expect_stored "no key answers the card" '{}'
    focus_other
    start_typing
    sleep 4
    expect_every_key_reached_other
    expect_stored "nothing is stored" '{}'
  fi
  end_scene
}

# ---- a program started while the popover is open ---------------------------------------
a_program_started_with_the_popover_open() {
  SCENE="a program started while the popover is open"
  start_brimlet
  focus_other
  if open_popover; then
    start_xev started 100 160 500 400
    # The deadlines bound a hang.
    if desktop_wait_for 30 no_popover; then e2e_pass "$SCENE: the popover closes"; else
      e2e_fail "$SCENE: the popover closes" "$(brimlet_windows)"; fi
    # The person types once the new program has the keyboard.
    desktop_wait_for 30 has_keyboard "$started" || e2e_fail "$SCENE: the window manager gives it the keyboard"
    TYPING_EVENTS="$E2E_DIR/started.events" TYPING_WINDOW=$started
    start_typing
    sleep 4
    expect_every_key_reached_other
    TYPING_EVENTS="$E2E_DIR/other.events" TYPING_WINDOW=$other
    expect_stored "nothing is stored" '{}'
  fi
  end_scene
  kill "$started_pid" 2>/dev/null
}

# ---- a card opening with the pointer resting at the screen's centre ----------------------
a_card_at_the_centre() {
  SCENE="a card opening with the pointer resting at the screen's centre"
  start_brimlet
  focus_other
  xdotool mousemove 640 450
  sleep 0.5
  start_typing
  call calendar_list
  expect_card_seen
  read -r fx fy fw fh _ <<<"$(window_geometry "$(frame_of "${CARD##* }")")"
  if ((640 < fx || 640 >= fx + fw || 450 < fy || 450 >= fy + fh)); then
    e2e_pass "$SCENE: the card's frame is clear of the pointer"
  else
    e2e_fail "$SCENE: the card's frame is clear of the pointer" "frame at $fx,$fy ${fw}x$fh, card at $CARD"
  fi
  sleep 3
  expect_every_key_reached_other
  expect_stored "nothing is stored" '{}'
  end_scene
}

# ---- a card opening under the resting pointer ----------------------------------------------
a_card_under_the_resting_pointer() {
  SCENE="a card opening under the resting pointer"
  local clicks deadline=$((SECONDS + 120))
  LOG_FROM=$(log_lines)
  start_brimlet
  focus_other
  CARD=$CARD_SHOWN
  # The pointer rests where the card's allow button will be; a person clicks there about
  # once a second and types, on through the card's first second and three clicks past it
  # (the deadline bounds a hang).
  xdotool mousemove $(card_button allow)
  sleep 0.5
  start_typing
  call calendar_list
  for ((clicks = 0; clicks < 3 && SECONDS < deadline; )); do
    xdotool click 1
    sleep 1
    card_answers_clicks && clicks=$((clicks + 1))
  done
  expect_card_seen
  expect_every_key_reached_other
  expect_stored "clicks of a resting pointer answer nothing" '{}'
  SCENE="moving onto the card and clicking allow once"
  once_the_card_answers_clicks
  xdotool mousemove 400 300
  sleep 0.5
  xdotool mousemove $(card_button allow)
  sleep 0.3
  xdotool click 1
  desktop_wait_for 30 test -s "$config/permissions.json"
  expect_stored "the click grants" '{"calendars": "fullAccess"}'
  end_scene
}

# ---- a keyboard-only answer ------------------------------------------------------------
# card_answers_keys: the card on screen holds the keyboard, and the log has said, since the
# scene began (LOG_FROM lines in), that it answers keys now (armed, it has held the keyboard
# for its second).
card_answers_keys() {
  local title
  card_seen && has_keyboard "${CARD##* }" && title=$(xdotool getwindowname "${CARD##* }") &&
    tail -n +"$((LOG_FROM + 1))" "$E2E_DIR/brimlet.log" | grep -qF "The card \"$title\" answers keys now"
}

# return_once_the_card_answers_keys: Return, pressed as a person presses it, once the card on
# screen answers keys; fails when it does not come to.
return_once_the_card_answers_keys() {
  if ! desktop_wait_for 30 card_answers_keys; then
    e2e_fail "$SCENE: the card asked for answers keys" "$(keyboard_whereabouts)" "$(brimlet_windows)"
    return 1
  fi
  "$TYPE_KEYS" --key Return
}

a_keyboard_only_answer() {
  SCENE="a keyboard-only answer"
  LOG_FROM=$( { wc -l <"$E2E_DIR/brimlet.log"; } 2>/dev/null || echo 0)
  start_brimlet
  if request_from_the_options && desktop_wait_for 30 card_seen; then
    title=$(xdotool getwindowname "${CARD##* }")
    return_once_the_card_answers_keys
    # The deadline bounds a hang.
    desktop_wait_for 30 test -s "$config/permissions.json"
    case $title in
      "Calendar Access") granted='{"calendars": "fullAccess"}' ;;
      "Reminders Access") granted='{"reminders": "fullAccess"}' ;;
      "Music Access") granted='{"mediaLibrary": "authorized"}' ;;
      *) granted='{"location": "authorizedAlways"}' ;;
    esac
    expect_stored "Return answers the card Request brought" "$granted"
  else
    e2e_fail "$SCENE: Request shows a card" "$(brimlet_windows)"
  fi
  # Back to typing: the popover left open closes as the user clicks into xev.
  focus_other
  end_scene
}

# ---- a program made while the popover was open comes up as the user types elsewhere -------
# The user opens the popover, starts a program, closes the popover (Escape) and types on in
# xev; the program's window comes up once xev has the first key typed since, and takes no
# key from xev while the typing goes on. The same without the popover: the window manager's
# own habit with a new window.

# typed_a_key: xev got a key since the typing started.
typed_a_key() { [[ -n "$(typed_in_other)" ]]; }
# typed_lines_reach N: the typist has typed N lines since it started.
typed_lines_reach() { (($(cat "$E2E_DIR/typed" 2>/dev/null || echo 0) >= $1)); }

a_program_made_with_the_popover_open_comes_up_later() {
  local with late since
  for with in "the popover open" "no popover"; do
    SCENE="a program made with $with comes up as the user types in xev"
    start_brimlet
    focus_other
    if [[ $with == "no popover" ]] || open_popover; then
      "$DESKTOP_ACTS" late-window 960 480 260 160 >/dev/null 2>&1 &
      late=$!
      # The deadlines bound a hang; a busy machine may take seconds to start a program.
      desktop_wait_for 30 xdotool search --name '^late window$' || e2e_fail "$SCENE: the program makes its window"
      if [[ $with != "no popover" ]]; then
        xdotool key Escape
        desktop_wait_for 10 no_popover || e2e_fail "$SCENE: Escape closes the popover" "$(brimlet_windows)"
      fi
      start_typing
      desktop_wait_for 30 typed_a_key || e2e_fail "$SCENE: xev gets the first key" "$(keyboard_whereabouts)"
      kill -USR1 "$late"
      if desktop_wait_for 30 xdotool search --onlyvisible --name '^late window$'; then e2e_pass "$SCENE: its window came up"; else
        e2e_fail "$SCENE: its window came up"; fi
      since=$(cat "$E2E_DIR/typed" 2>/dev/null || echo 0)
      desktop_wait_for 30 typed_lines_reach $((since + 3))
      expect_every_key_reached_other
      expect_stored "nothing is stored" '{}'
      kill "$late"; wait "$late" 2>/dev/null
    fi
    end_scene
  done
}

# ---- one click on the tray icon while the desktop is shown -----------------------------
# A tool's card waits, the desktop is shown (as a pager or a key of the window manager
# shows it), one click on the tray icon: the popover opens and stays, though Brimlet ends the
# shown desktop to bring the card back and the window manager shows the programs' windows
# again. The same with no card waiting.
a_click_on_the_tray_icon_while_the_desktop_is_shown() {
  local with tx ty tw th
  for with in "a tool's card waiting" "no card"; do
    SCENE="the desktop shown, $with, one click on the tray icon"
    start_brimlet
    focus_other
    [[ $with == "no card" ]] || { call calendar_list; expect_card_seen; }
    "$DESKTOP_ACTS" show-desktop on
    desktop_wait_for 30 bash -c "! xwininfo -id $other | grep -q IsViewable" || e2e_fail "$SCENE: the desktop is shown"
    brimlet_caught_up
    tray_icon && read -r tx ty tw th _ <<<"$TRAY"
    click $((tx + tw / 2)) $((ty + th / 2))
    # It stays while Brimlet handles what comes of it (the desktop shown no more).
    if desktop_wait_for 30 popover && sleep 1.5 && brimlet_caught_up && popover; then
      e2e_pass "$SCENE: the popover opens and stays"
    else
      e2e_fail "$SCENE: the popover opens and stays" "$(brimlet_windows)" "$(keyboard_whereabouts)"; fi
    [[ $with == "no card" ]] || expect_card_seen
    expect_stored "nothing is stored" '{}'
    xdotool key Escape
    "$DESKTOP_ACTS" show-desktop off
    end_scene
  done
}

# ---- a click on the bare desktop, then typing ----------------------------------------------
# The user typed in xev, clicks the bare desktop and types: the keyboard stays where that
# click put it, with a tool's card waiting as without one.
a_click_on_the_bare_desktop() {
  local with
  for with in "a tool's card waiting" "no card"; do
    SCENE="$with, a click on the bare desktop, then typing"
    start_brimlet
    focus_other
    [[ $with == "no card" ]] || { call calendar_list; expect_card_seen; sleep 1; }
    click 100 850
    sleep 0.5
    start_typing
    sleep 3
    stop_typing
    sleep 0.5
    expect_eq "$SCENE: xev gets none of the keys" "" "$(typed_in_other)"
    expect_stored "nothing is stored" '{}'
    end_scene
  done
}

# ---- a keyboard-only answer to a tool's card that waits ----------------------------------
# All but calendars is granted, so that Request and Grant ask just what the tool's card asks.
ALL_BUT_CALENDARS='{"reminders": "fullAccess", "location": "authorizedAlways", "mediaLibrary": "authorized"}'

# welcome_window_placed FROM: the welcome window is on screen where Brimlet put it, which its
# log says (FROM lines in) once it has placed it: "✅ Final window position: (X, Y, W, H)",
# its frame; sets WELCOME to the window's geometry and id.
welcome_window_placed() {
  local fx fy fw fh x y w h
  read -r fx fy fw fh <<<"$(tail -n +"$(($1 + 1))" "$E2E_DIR/brimlet.log" |
    sed -n 's/.*Final window position: (\([-0-9.]*\), \([-0-9.]*\), \([0-9.]*\), \([0-9.]*\)).*/\1 \2 \3 \4/p' | tail -n 1)"
  [[ -n "$fh" ]] && WELCOME=$(named_window "Welcome to Brimlet") || return 1
  read -r x y w h _ <<<"$WELCOME"
  ((x >= ${fx%.*} && y >= ${fy%.*} && x + w <= ${fx%.*} + ${fw%.*} && y + h <= ${fy%.*} + ${fh%.*}))
}

# The welcome window's pages slide in this long (with room for a frame of the animation).
WELCOME_PAGE_SLIDE_MS=450

# grant_on_the_permissions_page: the popover's options, their "Show Welcome Screen" row (the
# fourth, 52 px apart), the third of the welcome window's page dots (29 px above its
# bottom) and the first row's "Grant" there (Calendar's). Each click waits for what it
# needs: the options in place, the welcome window placed, the permissions page slid in.
grant_on_the_permissions_page() {
  open_popover && show_the_options || return 1
  local px py pw ph wx wy ww wh from
  read -r px py pw ph _ <<<"$POPOVER"
  from=$(log_lines)
  click $((px + pw / 2)) $((py + 76 + 3 * 52))
  # The deadline bounds a hang.
  desktop_wait_for 30 welcome_window_placed "$from" || return 1
  read -r wx wy ww wh _ <<<"$WELCOME"
  click $((wx + ww / 2)) $((wy + wh - 29))
  brimlet_caught_up "$WELCOME_PAGE_SLIDE_MS"
  click $((wx + 509)) $((wy + 138))
}

# keyboard_only_answer_to_a_waiting_card ASK: a tool's card comes, unarmed, while the user
# types elsewhere; ASK (request_from_the_options or grant_on_the_permissions_page) asks the
# same question, which arms that card; Return once its second has passed grants, and the
# tool has its answer.
keyboard_only_answer_to_a_waiting_card() {
  SCENE="a tool's card waits, $1 arms it"
  LOG_FROM=$( { wc -l <"$E2E_DIR/brimlet.log"; } 2>/dev/null || echo 0)
  start_brimlet
  echo "$ALL_BUT_CALENDARS" >"$config/permissions.json"
  focus_other
  start_typing
  call calendar_list
  local tool=${CALLS[-1]}
  expect_card_seen
  sleep 2
  expect_every_key_reached_other
  if "$1"; then
    return_once_the_card_answers_keys
    desktop_wait_for 30 desktop_has_ended "$tool"
    expect_stored "Return grants" "$(jq -c '. + {calendars: "fullAccess"}' <<<"$ALL_BUT_CALENDARS")"
    if desktop_has_ended "$tool"; then e2e_pass "$SCENE: the tool has its answer"; else
      e2e_fail "$SCENE: the tool has its answer" "$(keyboard_whereabouts)" "$(brimlet_windows)"; fi
  else
    e2e_fail "$SCENE: $1 reaches its button" "$(brimlet_windows)"
  fi
  # Back to typing: the popover left open closes as the user clicks into xev.
  [[ $1 == request_from_the_options ]] && focus_other
  end_scene
}

# ---- after a workspace switch, a click through the popover onto the card ------------------
# A tool's card waits; the user goes to another workspace, opens the popover (which brings
# back a card the switch hid, over it) and clicks the card's title: the popover hands the
# click on to a card beside it, or the card over it takes it itself; the card stays, and
# nothing is stored.
a_click_through_the_popover_after_a_workspace_switch() {
  SCENE="after a workspace switch, a click on the card with the popover open"
  local desktops
  desktops=$(xprop -root _NET_NUMBER_OF_DESKTOPS 2>/dev/null | awk -F' = ' '/=/ { print $2 }')
  ((${desktops:-1} > 1)) || { echo "skip: $SCENE ($DESKTOP_WM shows one workspace)"; return; }
  local first switched
  LOG_FROM=$(log_lines)
  start_brimlet
  focus_other
  call calendar_list
  expect_card_seen
  first=${CARD##* }
  switched=$(log_lines)
  xdotool set_desktop 1
  brimlet_caught_up
  if open_popover; then
    expect_card_seen
    # The click comes once the card takes clicks: a card the switch hid comes back as a new
    # one, whose second starts then.
    [[ ${CARD##* } == "$first" ]] || LOG_FROM=$switched
    once_the_card_answers_clicks
    local x y w h
    read -r x y w h _ <<<"$CARD"
    xdotool mousemove $((x + w / 2)) $((y + 90))
    sleep 0.3
    xdotool click 1
    sleep 1
    brimlet_caught_up
    expect_card_seen
    expect_stored "the click stores nothing" '{}'
  fi
  xdotool set_desktop 0
  end_scene
}

# ---- a tool's card while the user types in a frame of tabs -------------------------------
# notion shows every new window as a tab of the frame the user works in, over the window
# there, which it hides, the keyboard going to the frame. A card coming while the user types
# in xev comes as a tab in the background instead: xev is never hidden, every key typed for
# it reaches it, and the card waits as a tab of xev's frame. Then the user clicks the card's
# tab: the card shows and stays (their own click is not undone), and one click on its allow
# button grants.
a_card_while_typing_in_a_frame_of_tabs() {
  SCENE="a tool's card while the user types in a frame of tabs"
  local fx fy fw hidden _
  start_brimlet
  focus_other
  start_typing
  sleep 1
  call calendar_list
  if desktop_wait_for 30 card_as_a_tab_beside "$other"; then e2e_pass "$SCENE: the card waits as a tab of xev's frame"; else
    e2e_fail "$SCENE: the card waits as a tab of xev's frame" "$(brimlet_windows)" "$(keyboard_whereabouts)"; fi
  sleep 4
  hidden=$(tail -n +"$((TYPED_FROM + 1))" "$TYPING_EVENTS" | grep -c '^UnmapNotify event')
  expect_eq "$SCENE: xev is never hidden as the card comes" 0 "$hidden"
  expect_every_key_reached_other
  expect_stored "nothing is stored" '{}'
  SCENE="the user brings the card's tab forward and clicks allow"
  # The frame's tabs share its top edge, xev's first; the card's is the second half.
  read -r fx fy fw _ <<<"$(window_geometry "$(parent_of "$CARD_TAB")")"
  LOG_FROM=$(log_lines)
  click $((fx + fw * 3 / 4)) $((fy + 8))
  expect_card_seen
  # Shown, the card takes clicks after its second; then the person moves onto it.
  once_the_card_answers_clicks
  xdotool mousemove 100 800
  sleep 0.5
  xdotool mousemove $(card_button allow)
  sleep 0.3
  xdotool click 1
  desktop_wait_for 30 test -s "$config/permissions.json"
  expect_stored "the click grants" '{"calendars": "fullAccess"}'
  end_scene
}

# A tool's card waiting as a tab in the background comes over the popover the user opens, as
# any card hidden does.
a_card_in_the_background_comes_with_the_popover() {
  SCENE="a card waiting as a tab in the background, the user opens the popover"
  start_brimlet
  focus_other
  call calendar_list
  desktop_wait_for 30 card_as_a_tab_beside "$other" || e2e_fail "$SCENE: the card waits as a tab of xev's frame"
  open_popover && expect_card_seen
  expect_stored "nothing is stored" '{}'
  end_scene
}

# ---- Escape in the popover, a tool's card waiting as a tab -----------------------------------
# A tool's card waits as a tab in the background of xev's frame; the user opens the popover
# (the card comes over it) and presses Escape: the popover closes whatever card waits, the card
# stays unanswered (as a tab again), and the keyboard goes back to xev, which gets every key
# typed next. The same with no card waiting.
escape_in_the_popover_with_a_card_waiting() {
  local with
  for with in "a tool's card waiting" "no card"; do
    SCENE="$with, Escape in the popover"
    start_brimlet
    focus_other
    if [[ $with != "no card" ]]; then
      call calendar_list
      desktop_wait_for 30 card_as_a_tab_beside "$other" || e2e_fail "$SCENE: the card waits as a tab of xev's frame"
    fi
    if open_popover; then
      [[ $with == "no card" ]] || expect_card_seen
      xdotool key Escape
      # The deadlines bound a hang.
      if desktop_wait_for 30 no_popover; then e2e_pass "$SCENE: Escape closes the popover"; else
        e2e_fail "$SCENE: Escape closes the popover" "$(brimlet_windows)" "$(keyboard_whereabouts)"; fi
      if desktop_wait_for 30 has_keyboard "$other"; then e2e_pass "$SCENE: the keyboard goes back to xev"; else
        e2e_fail "$SCENE: the keyboard goes back to xev" "$(keyboard_whereabouts)"; fi
      if [[ $with != "no card" ]]; then
        if desktop_wait_for 30 card_as_a_tab_beside "$other"; then e2e_pass "$SCENE: the card waits on as a tab"; else
          e2e_fail "$SCENE: the card waits on as a tab" "$(brimlet_windows)"; fi
      fi
      start_typing
      sleep 4
      expect_every_key_reached_other
      expect_stored "nothing is stored" '{}'
    fi
    end_scene
  done
}

# parent_of WINDOW: WINDOW's parent, in decimal.
parent_of() { printf '%d' "$(xwininfo -children -id "$1" 2>/dev/null | awk '/Parent window id:/ { print $4; exit }')"; }

# card_as_a_tab_beside WINDOW: a card lies in WINDOW's frame, which is on screen; sets
# CARD_TAB to the card.
card_as_a_tab_beside() {
  local frame title id
  frame=$(parent_of "$1")
  xwininfo -id "$frame" 2>/dev/null | grep -q IsViewable || return 1
  for title in "${CARD_TITLES[@]}"; do
    for id in $(xdotool search --name "^$title\$" 2>/dev/null); do
      [[ $(parent_of "$id") == "$frame" ]] && { CARD_TAB=$id; return 0; }
    done
  done
  return 1
}

# ---- a program started without the popover -------------------------------------------
# The control of a program started with the popover open: the window manager's own habit
# gives the new window the keyboard, and every key typed then reaches it.
a_program_started_without_the_popover() {
  SCENE="a program started without the popover"
  start_brimlet
  focus_other
  start_xev started 100 160 500 400
  desktop_wait_for 30 has_keyboard "$started" || e2e_fail "$SCENE: the window manager gives it the keyboard"
  TYPING_EVENTS="$E2E_DIR/started.events" TYPING_WINDOW=$started
  start_typing
  sleep 4
  expect_every_key_reached_other
  TYPING_EVENTS="$E2E_DIR/other.events" TYPING_WINDOW=$other
  end_scene
  kill "$started_pid" 2>/dev/null
}

# ---- a program in the background asks to be made active ----------------------------------
# The user types in xev; another program's window lies behind it. That program asks the
# window manager to make its window active, as from the background (source 1, a time long
# past), with the popover open and without it. The window manager's answer is what counts:
# where it refuses (metacity and marco hold back such a request), the popover stays open
# (the user at it opens its options, a click Brimlet hears after the request), and once the
# user closes it every key typed for xev reaches xev, as it does without the popover.
a_refused_activation_request() {
  local with answer before
  start_xev behind 700 300 400 300
  for with in "the popover open" "no popover"; do
    SCENE="a program behind asks to be made active, with $with"
    start_brimlet
    focus_other
    if [[ $with == "no popover" ]] || open_popover; then
      before=$POPOVER
      answer=$("$DESKTOP_ACTS" ask-activation "$behind")
      expect_eq "$SCENE: the window manager refuses it" refused "$answer"
      if [[ $with != "no popover" ]]; then
        read -r px py pw ph _ <<<"$POPOVER"
        click $((px + 24)) $((py + ph - 24))
        if desktop_wait_for 30 popover_changed_from "$before"; then
          e2e_pass "$SCENE: the popover stays open and shows its options"
        else
          e2e_fail "$SCENE: the popover stays open and shows its options" "$(brimlet_windows)" "$(keyboard_whereabouts)"
        fi
        xdotool key Escape
        desktop_wait_for 30 no_popover || e2e_fail "$SCENE: Escape closes the popover" "$(brimlet_windows)"
        # The person types once xev has the keyboard back.
        desktop_wait_for 30 has_keyboard "$other" || e2e_fail "$SCENE: xev has the keyboard" "$(keyboard_whereabouts)"
      fi
      start_typing
      sleep 4
      expect_every_key_reached_other
      expect_stored "nothing is stored" '{}'
    fi
    end_scene
  done
  kill "$behind_pid" 2>/dev/null
}

# ---- a click arms a card while the window manager is held up ------------------------------
# A busy machine holds the window manager up as the user clicks a tool's card's text: the
# card, armed, tells it that it now takes the keyboard and asks for it, and the window manager
# reads both only once it goes on (enlightenment then handles the ask before the new hints).
# Held up here (SIGSTOP) from just before the click until Brimlet has asked: once it goes on,
# the card gets the keyboard and Return answers it.
wm_process() { pgrep -P "$DESKTOP_WM_PID" -x "$DESKTOP_WM" || echo "$DESKTOP_WM_PID"; }
a_click_arms_the_card_while_the_window_manager_is_held_up() {
  SCENE="a click arms a tool's card while the window manager is held up"
  local x y w h id asker
  LOG_FROM=$( { wc -l <"$E2E_DIR/brimlet.log"; } 2>/dev/null || echo 0)
  start_brimlet
  focus_other
  xdotool mousemove 100 800
  call calendar_list
  expect_card_seen
  # Onto the card's message once it takes clicks, and a click.
  once_the_card_answers_clicks
  read -r x y w h id <<<"$CARD"
  xdotool mousemove $((x + w / 2)) $((y + 120))
  "$DESKTOP_ACTS" await-activation-request "$id" >"$E2E_DIR/asked" 2>&1 &
  asker=$!
  desktop_wait_for 30 grep -q listening "$E2E_DIR/asked" || e2e_fail "$SCENE: the requests to the window manager are heard"
  HELD_WM=$(wm_process)
  kill -STOP "$HELD_WM"
  xdotool click 1
  # The deadline bounds a hang; a click that arms nothing asks for nothing.
  desktop_wait_for 60 grep -q asked "$E2E_DIR/asked" || e2e_fail "$SCENE: the click asks for the keyboard" "$(cat "$E2E_DIR/asked")"
  kill -CONT "$HELD_WM"
  HELD_WM=""
  wait "$asker" 2>/dev/null
  if return_once_the_card_answers_keys; then
    desktop_wait_for 30 test -s "$config/permissions.json"
    expect_stored "Return answers the card" '{"calendars": "fullAccess"}'
  fi
  end_scene
}

# ---- a card left after an arming click while Brimlet or the window manager was held up ----
# A busy machine holds Brimlet or the window manager up (SIGSTOP here) as the person clicks a
# tool's card's text, which arms it, and goes back to xev at once: the pointer back onto it
# where the focus follows the pointer (FOCUS_FOLLOWS_POINTER), a click into it elsewhere.
# Held from just before the click until the person is back on xev (and, with Brimlet held,
# until the window manager has handled that; with the window manager held, until Brimlet has
# handled the click and the move). Once the held program goes on and both have handled what
# came meanwhile, the keyboard is on xev: every key typed reaches it and nothing is granted.
FOCUS_FOLLOWS_POINTER=""
back_to_other() { if [[ -n $FOCUS_FOLLOWS_POINTER ]]; then xdotool mousemove 400 300; else click 400 300; fi; }
wm_caught_up() { "$DESKTOP_ACTS" wm-caught-up; }

# arm_the_card_held HELD [BACK]: the card CARD takes clicks; the pointer comes onto its text
# from xev, HELD (brimlet or wm) is stopped, the person clicks, does BACK (a command, if
# any), and HELD goes on once the other has handled it all.
arm_the_card_held() {
  local held=$1 x y w h _
  shift
  read -r x y w h _ <<<"$CARD"
  xdotool mousemove 400 300
  xdotool mousemove $((x + w / 2)) $((y + 120))
  brimlet_caught_up
  if [[ $held == brimlet ]]; then
    HELD_BRIMLET=$E2E_PID
    kill -STOP "$HELD_BRIMLET"
    xdotool click 1
    "$@"
    wm_caught_up
    kill -CONT "$HELD_BRIMLET"
    HELD_BRIMLET=""
  else
    HELD_WM=$(wm_process)
    kill -STOP "$HELD_WM"
    xdotool click 1
    brimlet_caught_up
    "$@"
    brimlet_caught_up
    kill -CONT "$HELD_WM"
    HELD_WM=""
  fi
  # What each made of what the other did meanwhile, in turn.
  wm_caught_up && brimlet_caught_up && wm_caught_up && brimlet_caught_up
}

a_card_left_after_a_held_arming_click() {
  local held=$1
  SCENE="$held held as the person clicks a tool's card's text and goes back to xev"
  LOG_FROM=$(log_lines)
  start_brimlet
  focus_other
  call calendar_list
  expect_card_seen
  if once_the_card_answers_clicks; then
    arm_the_card_held "$held" back_to_other
    desktop_wait_for 30 has_keyboard "$other" || e2e_fail "$SCENE: the keyboard is on xev" "$(keyboard_whereabouts)"
    start_typing
    sleep 4
    expect_every_key_reached_other
    expect_stored "nothing is granted" '{}'
  fi
  end_scene
}
a_card_left_after_an_arming_click_brimlet_held() { a_card_left_after_a_held_arming_click brimlet; }
a_card_left_after_an_arming_click_wm_held() { a_card_left_after_a_held_arming_click wm; }

# The same click with the person staying on the card: it asks the window manager for the
# keyboard stamped with the click's own time, takes it, and Return answers it.
a_card_kept_after_a_held_arming_click() {
  local held=$1
  SCENE="$held held as the person clicks a tool's card's text and stays"
  LOG_FROM=$(log_lines)
  start_brimlet
  focus_other
  call calendar_list
  expect_card_seen
  if once_the_card_answers_clicks; then
    "$DESKTOP_ACTS" await-activation-request "${CARD##* }" >"$E2E_DIR/asked" 2>&1 &
    local asker=$!
    desktop_wait_for 30 grep -q listening "$E2E_DIR/asked" || e2e_fail "$SCENE: the requests to the window manager are heard"
    arm_the_card_held "$held"
    wait "$asker" 2>/dev/null
    if grep -q '^asked [1-9]' "$E2E_DIR/asked"; then e2e_pass "$SCENE: the request for the keyboard carries the click's time"; else
      e2e_fail "$SCENE: the request for the keyboard carries the click's time" "$(cat "$E2E_DIR/asked")"; fi
    if return_once_the_card_answers_keys; then
      desktop_wait_for 30 test -s "$config/permissions.json"
      expect_stored "Return answers the card" '{"calendars": "fullAccess"}'
    fi
  fi
  end_scene
}
a_card_kept_after_an_arming_click_brimlet_held() { a_card_kept_after_a_held_arming_click brimlet; }
a_card_kept_after_an_arming_click_wm_held() { a_card_kept_after_a_held_arming_click wm; }

# expect_no_refused_activation: Qt warned of no activation it refused in any scene.
expect_no_refused_activation() {
  SCENE="every scene"
  local refused
  refused=$(grep -m 3 'requestActivate() called for' "$E2E_DIR/brimlet.log")
  if [[ -z "$refused" ]]; then e2e_pass "$SCENE: no window of Brimlet's is activated while it declines the keyboard"; else
    e2e_fail "$SCENE: no window of Brimlet's is activated while it declines the keyboard" "$refused"; fi
}

# ---- the first deliberate click on a card's allow button ------------------------------------
# A tool's card comes; the person moves the pointer away to a corner of the screen, and some
# 1.5 s after the card came moves onto its allow button and clicks once: that grants.
the_first_click_on_allow() {
  SCENE="the first click on allow, the pointer from a corner"
  LOG_FROM=$(log_lines)
  start_brimlet
  focus_other
  call calendar_list
  expect_card_seen
  xdotool mousemove 0 899
  # Some 1.5 s or more after the card came, and once it takes clicks.
  sleep 1.5
  once_the_card_answers_clicks
  xdotool mousemove $(card_button allow) click 1
  desktop_wait_for 30 test -s "$config/permissions.json"
  expect_stored "the click grants" '{"calendars": "fullAccess"}'
  end_scene
}

# ---- a task bar's switch over the open popover ---------------------------------------------
# The popover is open, the pointer still on the tray; a task bar asks the window manager to
# make xev active (as `xdotool windowactivate` does): the popover closes, and xev, which the
# window manager made active, gets every key typed next. Once as it comes, once with the
# keyboard then given to the pointer as xev has it and the popover has closed, as ctwm under
# its virtual screen at times does as the popover's hold on the pointer ends (made sure of
# here by a program of the test's own, which sends what ctwm would).
a_task_bar_switch_over_the_open_popover() {
  local how mover
  for how in "as it comes" "the keyboard then given to the pointer"; do
    SCENE="a task bar's switch to xev over the open popover, $how"
    start_brimlet
    focus_other
    if open_popover; then
      if [[ $how != "as it comes" ]]; then
        "$DESKTOP_ACTS" pointer-root-after "${POPOVER##* }" "$other" >"$E2E_DIR/mover" 2>&1 &
        mover=$!
        # The deadline bounds a hang.
        desktop_wait_for 30 grep -q listening "$E2E_DIR/mover"
      fi
      xdotool windowactivate "$other" 2>/dev/null
      if desktop_wait_for 30 no_popover; then e2e_pass "$SCENE: the popover closes"; else
        e2e_fail "$SCENE: the popover closes" "$(brimlet_windows)"; fi
      [[ $how == "as it comes" ]] || wait "$mover"
      brimlet_caught_up
      if desktop_wait_for 30 has_keyboard "$other"; then e2e_pass "$SCENE: xev gets the keyboard"; else
        e2e_fail "$SCENE: xev gets the keyboard" "$(keyboard_whereabouts)"; fi
      start_typing
      sleep 4
      expect_every_key_reached_other
      expect_stored "nothing is stored" '{}'
    fi
    end_scene
  done
}

# ---- under each mark of a virtual root ----------------------------------------------------
# ctwm's VirtualScreens keeps every frame in one window over the screen, which it marks
# WM_VIRTUALROOT. The scenes a person meets there run with that mark, with none, and with
# each other mark a window manager may set instead: a typing person keeps every key as a
# card comes, a program started over the popover gets every key, a task bar's switch over the
# popover gives the program every key, and the first deliberate click on allow grants.
virtual_root_scenes=(a_card_while_typing a_program_started_with_the_popover_open a_task_bar_switch_over_the_open_popover
  the_first_click_on_allow)
in_each_virtual_root_mark() {
  local vroot mark scene
  vroot=$(xwininfo -root -children | awk '/children:/ { listing = 1; next }
    listing && $1 ~ /^0x/ { id = $1; geometry = $0; sub(/.*\) +/, "", geometry)
      if (geometry ~ /^1280x900\+0\+0/) { print id; exit } }')
  [[ -n "$vroot" ]] && xprop -id "$vroot" WM_VIRTUALROOT | grep -q '"Yes"' ||
    { e2e_fail "ctwm's virtual screen: a window over the screen marked WM_VIRTUALROOT" "$(xwininfo -root -children)"; return; }
  for mark in WM_VIRTUALROOT none __SWM_VROOT _NET_VIRTUAL_ROOTS _NET_SUPPORTED; do
    echo "== the virtual root marked: $mark"
    "$DESKTOP_ACTS" mark-virtual-root "$vroot" "$mark"
    for scene in "${virtual_root_scenes[@]}"; do "$scene"; done
  done
}

keyboard_only_answer_to_a_waiting_card_request() { keyboard_only_answer_to_a_waiting_card request_from_the_options; }
keyboard_only_answer_to_a_waiting_card_grant() { keyboard_only_answer_to_a_waiting_card grant_on_the_permissions_page; }

# The scenes each window manager runs: all for those the cards were first tested under, and
# for the others what their own habits call for (BRIMLET_WM_SCENES names others to run).
ALL_SCENES=(a_card_while_typing xev_over_the_open_popover request_refused_typing_through_the_alert
  the_window_typed_in_goes keys_in_the_popover a_program_started_with_the_popover_open a_card_at_the_centre
  a_card_under_the_resting_pointer a_keyboard_only_answer keyboard_only_answer_to_a_waiting_card_request
  keyboard_only_answer_to_a_waiting_card_grant a_click_through_the_popover_after_a_workspace_switch)
# An arming click while Brimlet or the window manager is held up, the person going back to
# xev with a click (openbox) or with the pointer (jwm, whose focus follows it).
HELD_ARMING_SCENES=(a_card_left_after_an_arming_click_brimlet_held a_card_left_after_an_arming_click_wm_held
  a_card_kept_after_an_arming_click_brimlet_held a_card_kept_after_an_arming_click_wm_held)
[[ $DESKTOP_WM == jwm ]] && FOCUS_FOLLOWS_POINTER=1
case $DESKTOP_WM in
  openbox)
    SCENES=("${ALL_SCENES[@]}" a_click_on_the_tray_icon_while_the_desktop_is_shown a_click_on_the_bare_desktop
      "${HELD_ARMING_SCENES[@]}") ;;
  jwm) SCENES=("${ALL_SCENES[@]}" "${HELD_ARMING_SCENES[@]}") ;;
  twm) SCENES=("${ALL_SCENES[@]}" a_program_made_with_the_popover_open_comes_up_later) ;;
  ctwm) SCENES=(a_card_while_typing a_program_made_with_the_popover_open_comes_up_later) ;;
  ctwm_vscreens) SCENES=(in_each_virtual_root_mark) ;;
  spectrwm) SCENES=(a_card_while_typing) ;;
  metacity | marco) SCENES=("${ALL_SCENES[@]}" a_refused_activation_request) ;;
  notion)
    SCENES=(a_card_while_typing_in_a_frame_of_tabs a_card_in_the_background_comes_with_the_popover
      escape_in_the_popover_with_a_card_waiting a_program_started_with_the_popover_open
      a_program_started_without_the_popover) ;;
  herbstluftwm | bspwm) SCENES=(a_card_while_typing keyboard_only_answer_to_a_waiting_card_request) ;;
  enlightenment) SCENES=(a_card_while_typing a_click_arms_the_card_while_the_window_manager_is_held_up) ;;
  *) SCENES=("${ALL_SCENES[@]}") ;;
esac
[[ -n ${BRIMLET_WM_SCENES:-} ]] && read -r -a SCENES <<<"$BRIMLET_WM_SCENES"
for scene in "${SCENES[@]}"; do "$scene"; done
expect_no_refused_activation

e2e_finish
