# Sourced by the desktop scripts that start the real application on a real X server: a
# private session of Xvfb (on a display number it picks itself), a window manager (openbox,
# or the one DESKTOP_WM names: see desktop_start_wm) and trayer on a dark panel at the top
# of a 1280x900 screen. desktop_stop_session stops what it started.
# desktop.test.sh starts its displays, of other sizes, with desktop_start_display.

DESKTOP_WM=${DESKTOP_WM:-openbox}
# What other programs do on the display (see the script).
DESKTOP_ACTS="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/desktop-acts.py"

DESKTOP_SESSION_PIDS=()

# desktop_wait_for SECONDS COMMAND...: polls COMMAND until it succeeds, at most SECONDS.
desktop_wait_for() {
  local deadline=$((SECONDS + $1))
  shift
  until "$@" >/dev/null 2>&1; do
    ((SECONDS < deadline)) || return 1
    sleep 0.1
  done
}

# desktop_require_tools NAME TOOL...: fails, naming the script, when a tool is missing.
desktop_require_tools() {
  local name=$1 tool
  shift
  for tool in "$@"; do
    command -v "$tool" >/dev/null ||
      { echo "$name: $tool is missing (scripts/install-deps.sh installs it)" >&2; return 1; }
  done
}

# desktop_wm_command DIR: the command line that starts DESKTOP_WM with its own settings in
# DIR: twm with focus following the pointer (its default), title bars, minimised windows
# only in its icon manager, and windows placed where they ask, without the user's click;
# the others as a session of their own would
# start them, their own trays (if any) left to trayer.
desktop_wm_command() {
  case $DESKTOP_WM in
    openbox) echo "openbox --sm-disable" ;;
    twm)
      printf '%s\n' 'RandomPlacement' 'UsePPosition "on"' 'NoGrabServer' 'IconifyByUnmapping' 'NoTitle { "trayer" }' >"$1/twmrc"
      echo "twm -f $1/twmrc" ;;
    xfwm4) echo "xfwm4 --compositor=off --sm-client-disable" ;;
    icewm)
      # Its own task bar would hold the tray; trayer holds it, as in the other sessions.
      mkdir -p "$1/.icewm" && echo "ShowTaskBar=0" >"$1/.icewm/preferences"
      echo "icewm --replace" ;;
    fluxbox)
      # Its tool bar would hold the tray (as icewm's task bar would).
      mkdir -p "$1/.fluxbox"
      printf '%s\n' 'session.configVersion: 13' 'session.screen0.toolbar.visible: false' \
        'session.screen0.toolbar.tools: clock' >"$1/.fluxbox/init"
      echo "fluxbox" ;;
    metacity) echo "metacity --replace --sm-disable --no-composite" ;;
    mutter) echo "mutter --replace --x11 --sm-disable" ;;
    kwin_x11) echo "kwin_x11 --replace" ;;
    marco) echo "marco --replace --sm-disable --no-composite" ;;
    awesome)
      # Its stock settings, with its bar at the bottom and without a tray of its own.
      mkdir -p "$1/.config/awesome"
      sed -e 's/awful.wibar({ position = "top"/awful.wibar({ position = "bottom"/' -e '/wibox.widget.systray()/d' \
        /etc/xdg/awesome/rc.lua >"$1/.config/awesome/rc.lua"
      echo "awesome --config $1/.config/awesome/rc.lua" ;;
    jwm)
      # Its stock settings (focus following the pointer), its tray without a dock.
      sed '/<Dock\/>/d' /etc/jwm/system.jwmrc >"$1/jwmrc"
      echo "jwm -f $1/jwmrc" ;;
    ctwm | ctwm_vscreens)
      # As twm: windows placed where they ask, minimised windows in the icon manager only; and
      # workspaces named (without any it crashes as trayer, on all of them, maps). ctwm_vscreens
      # is ctwm with its VirtualScreens option: every frame in one window over the screen.
      printf '%s\n' 'RandomPlacement' 'UsePPosition "on"' 'NoGrabServer' 'IconifyByUnmapping' 'NoTitle { "trayer" }' \
        'WorkSpaces { "One" "Two" }' >"$1/ctwmrc"
      if [[ $DESKTOP_WM == ctwm_vscreens ]]; then echo 'VirtualScreens { "1280x900+0+0" }' >>"$1/ctwmrc"; fi
      echo "ctwm -f $1/ctwmrc" ;;
    herbstluftwm) echo "herbstluftwm" ;;
    bspwm)
      # It makes no workspace without settings: two, as a stock session would have. trayer is
      # a dock, which bspwm leaves alone only when it reads its type before it maps: on a busy
      # machine it could tile the panel, so a rule leaves it alone, as a panel's user sets.
      mkdir -p "$1/.config/bspwm"
      printf '%s\n' '#!/bin/sh' 'bspc rule -a trayer manage=off' 'bspc monitor -d I II' >"$1/.config/bspwm/bspwmrc"
      chmod +x "$1/.config/bspwm/bspwmrc"
      echo "bspwm -c $1/.config/bspwm/bspwmrc" ;;
    spectrwm) echo "spectrwm" ;;
    notion)
      # Its stock settings but for two that its users pick from its own layouts and dock menu:
      # one frame over the screen, and its dock (which holds trayer) at the top right; and
      # without its first-start message, which would take a frame of its own.
      mkdir -p "$1/.notion" && touch "$1/.notion/.welcome_msg_displayed"
      sed 's/pos="bl"/pos="tr"/' /etc/X11/notion/cfg_dock.lua >"$1/.notion/cfg_dock.lua"
      sed 's/ioncore.deflayout("default", tmp)/ioncore.deflayout("default", mktiling(a_frame))/' \
        /etc/X11/notion/cfg_layouts.lua >"$1/.notion/cfg_layouts.lua"
      echo "notion" ;;
    enlightenment)
      # Its standard profile (without one its first start asks for one), and without its
      # launcher watching it as a debugger does, so that a scene can hold it up as a busy
      # machine would (SIGSTOP).
      echo "enlightenment_start -i-really-know-what-i-am-doing-and-accept-full-responsibility-for-it -profile standard" ;;
    *) echo "desktop session: no window manager called $DESKTOP_WM" >&2; return 1 ;;
  esac
}

# desktop_wm_runs: the window manager has taken the screen: it names its check window on the
# root window (EWMH), or, for twm, which names none, its icon manager is there.
desktop_wm_runs() {
  # bspwm names its check window before it has run its settings (the rule for trayer).
  if [[ $DESKTOP_WM == bspwm ]]; then
    [[ "$(bspc query -D --names 2>/dev/null | tr '\n' ' ')" == "I II " ]] || return 1
  fi
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && return 0
  [[ $DESKTOP_WM == twm ]] && xwininfo -root -tree 2>/dev/null | grep -q '"TWM Icon Manager"'
}

# desktop_wm_notice_closed: enlightenment, on a machine with ACPI but no acpid, tells so in a
# dialog of its own as it starts; it is there (and closed) or will not come.
desktop_wm_notice_closed() {
  [[ $DESKTOP_WM == enlightenment && -d /proc/acpi && ! -S /var/run/acpid.socket ]] || return 0
  xdotool search --name '^ACPI Error$' windowclose >/dev/null 2>&1
}

# desktop_wm_handles_input: the window manager handles input, not just its start: for
# enlightenment, which a busy machine can stall for half a minute as it starts (its own
# window then lying over the screen with the keyboard), a window mapped under the pointer gets
# the keyboard; the other window managers handle input once they run.
desktop_wm_handles_input() {
  [[ $DESKTOP_WM == enlightenment ]] || return 0
  # The deadline bounds a stall: a session that stalls longer is started again.
  "$DESKTOP_ACTS" input-probe 30 >/dev/null
}

# desktop_input_whereabouts: where the pointer and the keyboard are (for a failed step).
desktop_input_whereabouts() { "$DESKTOP_ACTS" input-whereabouts 2>&1; }

# desktop_try_display DIR SIZE: starts Xvfb with a screen of SIZE (WIDTHxHEIGHT) and the
# window manager on it, their logs in DIR, and exports its DISPLAY (and DESKTOP_WM_PID, the
# window manager's process); fails, showing their logs and stopping both, when either does
# not come up, or the window manager does not handle input. The server does not reset when
# its last client leaves, so that a window manager connecting just then is not turned away.
desktop_try_display() {
  local dir=$1 size=$2 xvfb wm command bus
  command=$(desktop_wm_command "$dir") || return 1
  rm -f "$dir/display"
  Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp -noreset 3>"$dir/display" >"$dir/xvfb.log" 2>&1 &
  xvfb=$!
  if desktop_wait_for 30 grep -qx '[0-9]\+' "$dir/display"; then
    export DISPLAY=:$(cat "$dir/display")
    # Some window managers read their settings over a session bus: a private one.
    bus=$(dbus-daemon --session --fork --print-address=1 --print-pid=1 2>/dev/null) && DESKTOP_SESSION_PIDS+=("${bus##*$'\n'}")
    DBUS_SESSION_BUS_ADDRESS=${bus%%$'\n'*} NO_AT_BRIDGE=1 HOME="$dir" $command >"$dir/wm.log" 2>&1 &
    wm=$!
    if desktop_wait_for 20 desktop_wm_runs && desktop_wait_for 20 desktop_wm_notice_closed; then
      if desktop_wm_handles_input; then
        DESKTOP_SESSION_PIDS+=("$wm" "$xvfb")
        DESKTOP_WM_PID=$wm
        return 0
      fi
      echo "desktop session: $DESKTOP_WM started on $DISPLAY but does not handle input" >&2
    else
      echo "desktop session: $DESKTOP_WM did not start on $DISPLAY" >&2
    fi
  else
    echo "desktop session: Xvfb did not start" >&2
  fi
  tail -n 20 "$dir/xvfb.log" "$dir/wm.log" >&2 2>/dev/null
  kill ${wm:-} "$xvfb" 2>/dev/null
  wait ${wm:-} "$xvfb" 2>/dev/null
  return 1
}

# desktop_start_display DIR SIZE: desktop_try_display, up to three times.
desktop_start_display() {
  local attempt
  for attempt in 1 2 3; do
    desktop_try_display "$@" && return 0
    echo "desktop session: starting the display again ($attempt of 3 failed)" >&2
  done
  echo "FAIL: the display did not start" >&2
  return 1
}

# desktop_start_session DIR: starts the session, its logs in DIR, and exports its DISPLAY.
desktop_start_session() {
  local dir=$1
  desktop_start_display "$dir" 1280x900 || return 1
  trayer --edge top --align right --widthtype percent --width 15 --height 28 --tint 0x202020 --transparent true \
    --alpha 0 --SetDockType true --SetPartialStrut true --expand true >"$dir/trayer.log" 2>&1 &
  DESKTOP_SESSION_PIDS+=($!)
  desktop_wait_for 30 bash -c 'xdotool search --class trayer | grep -q .' ||
    { echo "FAIL: trayer did not start" >&2; return 1; }
}

# desktop_has_ended PID: the process is gone, or has ended and waits to be reaped.
desktop_has_ended() {
  local state
  state=$(ps -o stat= -p "$1" 2>/dev/null)
  [[ -z "$state" || "$state" == Z* ]]
}

# desktop_stop_session: stops every process of the session that still runs. A window
# manager that does not end on SIGTERM (fluxbox, once its server is gone) is
# killed after a few seconds.
desktop_stop_session() {
  local pid
  for pid in "${DESKTOP_SESSION_PIDS[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${DESKTOP_SESSION_PIDS[@]}"; do
    desktop_wait_for 5 desktop_has_ended "$pid" || kill -KILL "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  done
  DESKTOP_SESSION_PIDS=()
}

# window_geometry ID: prints "X Y WIDTH HEIGHT" of a viewable window.
window_geometry() {
  xwininfo -id "$1" | awk '/Map State:/ { viewable = ($3 == "IsViewable") }
    /Absolute upper-left X/ { x = $4 } /Absolute upper-left Y/ { y = $4 }
    /Width:/ { w = $2 } /Height:/ { h = $2 }
    END { if (viewable) print x, y, w, h; else exit 1 }'
}

# brimlet_windows: the geometry and id of each of the viewable windows of the process
# E2E_PID, one a line.
brimlet_windows() {
  local id geometry
  for id in $(xdotool search --pid "$E2E_PID" 2>/dev/null); do
    geometry=$(window_geometry "$id" 2>/dev/null) && echo "$geometry $id"
  done
}

# ---- consent scenes: the real application, its tray, popovers and cards ----------------
# For the scripts that start Brimlet on the session with its features that ask; they set
# `config` (Brimlet's settings folder) and SCENE (named in every check). A person types
# into another program (xev) meanwhile: the scripts set TYPING_EVENTS to the file that xev
# prints its events to (its property changes among them), TYPING_WINDOW to xev's window, and
# TYPING_HOLDS_RETURN=1 to have Return held down now and then.

TYPING_EVENTS=""
TYPING_WINDOW=""
TYPING_HOLDS_RETURN=0
# Types as a person does: each key's press and release reach the X server together, so a
# busy machine adds no repeats of its own (see the script).
TYPE_KEYS="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/type-keys.py"
TYPER=""
CALLS=()

# start_typing: "hello world" and Return, a line about every second, wherever the keyboard
# is, until stop_typing; with TYPING_HOLDS_RETURN, every third Return is held down for
# 1.2 s. Runs as TYPER and counts the lines typed in $E2E_DIR/typed.
start_typing() {
  rm -f "$E2E_DIR/stop-typing" "$E2E_DIR/typed"
  TYPED_FROM=$(wc -l <"$TYPING_EVENTS")
  (
    lines=0
    while [[ ! -f "$E2E_DIR/stop-typing" ]]; do
      "$TYPE_KEYS" "hello world" 40
      sleep 0.2
      if ((TYPING_HOLDS_RETURN && lines % 3 == 2)); then
        xdotool keydown Return; sleep 1.2; xdotool keyup Return
      else
        "$TYPE_KEYS" --key Return
      fi
      lines=$((lines + 1))
      echo "$lines" >"$E2E_DIR/typed"
      sleep 0.3
    done
  ) &
  TYPER=$!
}

# stop_typing: the typist ends once its line is typed.
stop_typing() {
  [[ -n "$TYPER" ]] || return 0
  touch "$E2E_DIR/stop-typing"
  wait "$TYPER" 2>/dev/null
  TYPER=""
}

# typed_in_other: the text xev got since start_typing, from its key presses; with
# TYPING_HOLDS_RETURN, one line for each run of Returns (a held Return repeats).
typed_in_other() {
  tail -n +"$((TYPED_FROM + 1))" "$TYPING_EVENTS" | awk '
    /^KeyPress event/ { pressed = 1; next }
    /^[A-Za-z]+ event/ { pressed = 0; next }
    pressed && /keysym 0x/ {
      name = $0; sub(/.*keysym 0x[0-9a-f]+, /, "", name); sub(/\).*/, "", name)
      if (name == "space") printf " "; else if (name == "Return") printf "\n"; else printf "%s", name
      pressed = 0
    }' | if ((TYPING_HOLDS_RETURN)); then tr -s '\n'; else cat; fi
}

# xev_printed_all WINDOW EVENTS: xev, which prints WINDOW's events (property changes among
# them) to the file EVENTS, has printed every event it got until now: a property set now on
# WINDOW comes after them all, and once xev has printed it, they are all there.
xev_printed_all() {
  local marks
  marks=$(grep -c '_BRIMLET_TEST_MARK' "$2")
  "$DESKTOP_ACTS" mark-property "$1"
  desktop_wait_for 60 bash -c '(($(grep -c _BRIMLET_TEST_MARK "$0") > $1))' "$2" "$marks"
}

# expect_typing_reached_other [COMMAND...]: stops the typing and compares what xev got with
# the lines typed, once xev has printed every key it got; when they differ, what COMMAND
# prints is shown with the failure.
expect_typing_reached_other() {
  stop_typing
  xev_printed_all "$TYPING_WINDOW" "$TYPING_EVENTS" || echo "xev printed no mark: keys still on their way are not counted" >&2
  local lines expected got
  lines=$(cat "$E2E_DIR/typed" 2>/dev/null || echo 0)
  expected=$(for ((i = 0; i < lines; i++)); do echo "hello world"; done)
  got=$(typed_in_other)
  if ((lines > 0)) && [[ "$got" == "$expected" ]]; then
    e2e_pass "$SCENE: every key typed for xev reached it ($lines lines)"
  else
    e2e_fail "$SCENE: every key typed for xev reached it" "typed $lines lines of \"hello world\"; xev got:" "$got" \
      ${1:+"$("$@")"}
  fi
}

# end_scene: stops the typing, the clients' calls and the application.
end_scene() {
  stop_typing
  local call
  for call in "${CALLS[@]}"; do kill "$call" 2>/dev/null; wait "$call" 2>/dev/null; done
  CALLS=()
  e2e_stop_app
}

# start_brimlet [ENV=VALUE...]: the application on the display, nothing granted, with the
# features that ask: calendars, reminders, music and location.
start_brimlet() {
  rm -f "$config/permissions.json"
  mkdir -p "$E2E_DIR/home/.local/share/brimlet/calendars/personal" \
    "$E2E_DIR/home/.local/share/brimlet/reminders/inbox" "$E2E_DIR/runtime"
  chmod 700 "$E2E_DIR/runtime"
  E2E_PORT=$(e2e_free_port) || exit 1
  E2E_URL="http://localhost:$E2E_PORT/mcp"
  e2e_write_defaults '["calendar", "reminders", "music", "maps"]'
  env "$@" HOME="$E2E_DIR/home" XDG_CONFIG_HOME="$E2E_DIR/home/.config" \
    XDG_DATA_HOME="$E2E_DIR/home/.local/share" XDG_RUNTIME_DIR="$E2E_DIR/runtime" QT_QPA_PLATFORM=xcb \
    BRIMLET_LOCATION=52.52,13.405 MPD_HOST=127.0.0.1 MPD_PORT=9 \
    "$E2E_BRIMLET" </dev/null >>"$E2E_DIR/brimlet.log" 2>&1 &
  E2E_PID=$!
  desktop_wait_for 30 e2e_port_answers "$E2E_PORT" ||
    { echo "FAIL: brimlet did not serve" >&2; tail -n 40 "$E2E_DIR/brimlet.log" >&2; exit 1; }
  desktop_wait_for 20 tray_icon || { echo "FAIL: the tray icon is not shown" >&2; exit 1; }
}

# call TOOL: a client's tool call, left running in the background.
call() {
  [[ -n "${SESSION:-}" && "${SESSION_PORT:-}" == "$E2E_PORT" ]] || { SESSION=$(e2e_open_session); SESSION_PORT=$E2E_PORT; }
  curl -s -o /dev/null --max-time 180 -H 'Content-Type: application/json' \
    -H 'Accept: application/json, text/event-stream' -H "Mcp-Session-Id: $SESSION" \
    --data-binary "{\"jsonrpc\":\"2.0\",\"id\":$RANDOM,\"method\":\"tools/call\",\"params\":{\"name\":\"$1\",\"arguments\":{}}}" \
    "$E2E_URL" &
  CALLS+=($!)
}

tray_icon() { TRAY=$(brimlet_windows | awk '$3 <= 48 && $4 <= 48 && $2 < 40 { print; exit }'); [[ -n "$TRAY" ]]; }

# brimlet_caught_up [MS]: Brimlet has handled every event that reached it before this (a
# click, a window mapped) and what those made it do at once; with MS, it has also run on for
# MS milliseconds after that, so that an animation of its own of that length that they
# started has ended (see desktop-acts.py). Told by its tray icon's window.
brimlet_caught_up() {
  tray_icon || return 1
  "$DESKTOP_ACTS" caught-up "${TRAY##* }" "${1:-0}"
}

# card_answers_clicks: a card is on screen (CARD, its geometry and id), and the log has said,
# since the scene began (LOG_FROM lines in), that it answers clicks now: it has been on screen
# for its second, so a click read from now on counts.
card_answers_clicks() {
  local title
  CARD=$(any_card) && title=$(xdotool getwindowname "${CARD##* }") &&
    tail -n +"$((LOG_FROM + 1))" "$E2E_DIR/brimlet.log" | grep -qF "The card \"$title\" answers clicks now"
}

# once_the_card_answers_clicks: waits until card_answers_clicks; fails the scene when it does
# not come to (the deadline only bounds a hang).
once_the_card_answers_clicks() {
  desktop_wait_for 60 card_answers_clicks && return 0
  e2e_fail "$SCENE: the card comes to answer clicks" "$(brimlet_windows)"
  return 1
}

# log_lines: how many lines Brimlet's log has now (a mark for card_answers_clicks and others).
log_lines() { { wc -l <"$E2E_DIR/brimlet.log"; } 2>/dev/null || echo 0; }

# named_window TITLE: the geometry and id of Brimlet's viewable window of that title.
named_window() {
  local id geometry
  for id in $(xdotool search --name "^$1\$" 2>/dev/null); do
    geometry=$(window_geometry "$id" 2>/dev/null) && { echo "$geometry $id"; return 0; }
  done
  return 1
}

CARD_TITLES=("Calendar Access" "Reminders Access" "Music Access" "Location Access")
CARD_KEYS=(calendars reminders mediaLibrary location)

# any_card: the geometry and id of the consent card on screen.
any_card() {
  local title
  for title in "${CARD_TITLES[@]}"; do named_window "$title" && return 0; done
  return 1
}

click() { xdotool mousemove "$1" "$2" click 1; }

popover() { POPOVER=$(brimlet_windows | awk '$3 == 320 && $2 > 20 && $2 < 40 { print; exit }'); [[ -n "$POPOVER" ]]; }
no_popover() { ! popover; }
# popover_changed_from GEOMETRY: the popover is open with another geometry than GEOMETRY.
popover_changed_from() { popover && [[ "$POPOVER" != "$1" ]]; }

# open_popover: a click on the tray icon, and the popover is open once Brimlet has handled
# what it does at once (it holds the keyboard and hears clicks elsewhere). A click that opened
# nothing, once Brimlet has handled it, is made again.
open_popover() {
  local tx ty tw th
  tray_icon || return 1
  read -r tx ty tw th _ <<<"$TRAY"
  for _ in 1 2 3 4 5; do
    click $((tx + tw / 2)) $((ty + th / 2))
    if desktop_wait_for 3 popover || { brimlet_caught_up && popover; }; then
      brimlet_caught_up
      return 0
    fi
  done
  e2e_fail "$SCENE: the tray icon opens the popover" "$(brimlet_windows)" "$(desktop_input_whereabouts)"
  return 1
}

# The panels of the popover slide in this long (with room for a frame of the animation).
POPOVER_SLIDE_MS=600

# show_the_options: a click on the popover's options button (the bar's first, 24 px in from
# the panel's bottom left), and the options are in place: the popover has taken their size
# and their slide has ended. Sets POPOVER to its geometry with them.
show_the_options() {
  local before=$POPOVER px py pw ph
  read -r px py pw ph _ <<<"$POPOVER"
  click $((px + 24)) $((py + ph - 24))
  # The deadline bounds a hang.
  desktop_wait_for 30 popover_changed_from "$before" ||
    { e2e_fail "$SCENE: the options button shows the options" "$(brimlet_windows)"; return 1; }
  brimlet_caught_up "$POPOVER_SLIDE_MS"
}

# request_from_the_options: the popover's options, then "Request" on their Authorization
# row (the options' first, 76 px below the panel's top).
request_from_the_options() {
  open_popover && show_the_options || return 1
  local px py pw ph
  read -r px py pw ph _ <<<"$POPOVER"
  click $((px + pw / 2)) $((py + 76))
}

# expect_stored DESCRIPTION JSON: permissions.json holds exactly JSON ({} for nothing).
expect_stored() {
  local stored='{}'
  [[ -f "$config/permissions.json" ]] && stored=$(jq -cS . "$config/permissions.json")
  expect_eq "$SCENE: $1" "$(jq -cS . <<<"$2")" "$stored"
}
