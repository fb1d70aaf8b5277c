# Sourced by the desktop scripts that start the real application on a real X server: a
# private session of Xvfb (on a display number it picks itself), a window manager (openbox,
# or the one DESKTOP_WM names: see desktop_start_wm) and trayer on a dark panel at the top
# of a 1280x900 screen. desktop_stop_session stops what it started.
# desktop.test.sh starts its displays, of other sizes, with desktop_start_display.

DESKTOP_WM=${DESKTOP_WM:-openbox}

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
# DIR: twm with focus following the pointer (its default) and windows placed where they
# ask, without the user's click; the others as a session of their own would start them.
desktop_wm_command() {
  case $DESKTOP_WM in
    openbox) echo "openbox --sm-disable" ;;
    twm)
      printf '%s\n' 'RandomPlacement' 'UsePPosition "on"' 'NoGrabServer' 'NoTitle' >"$1/twmrc"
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
    *) echo "desktop session: no window manager called $DESKTOP_WM" >&2; return 1 ;;
  esac
}

# desktop_wm_runs: the window manager has taken the screen: it names its check window on the
# root window (EWMH), or, for twm, which names none, its icon manager is there.
desktop_wm_runs() {
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && return 0
  [[ $DESKTOP_WM == twm ]] && xwininfo -root -tree 2>/dev/null | grep -q '"TWM Icon Manager"'
}

# desktop_try_display DIR SIZE: starts Xvfb with a screen of SIZE (WIDTHxHEIGHT) and the
# window manager on it, their logs in DIR, and exports its DISPLAY; fails, showing their logs
# and stopping both, when either does not come up. The server does not reset when its last
# client leaves, so that a window manager connecting just then is not turned away.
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
    if desktop_wait_for 20 desktop_wm_runs; then
      DESKTOP_SESSION_PIDS+=("$wm" "$xvfb")
      return 0
    fi
    echo "desktop session: $DESKTOP_WM did not start on $DISPLAY" >&2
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

# desktop_stop_session: stops every process of the session that still runs.
desktop_stop_session() {
  local pid
  for pid in "${DESKTOP_SESSION_PIDS[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${DESKTOP_SESSION_PIDS[@]}"; do wait "$pid" 2>/dev/null || true; done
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
