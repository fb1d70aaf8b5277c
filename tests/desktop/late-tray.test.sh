#!/usr/bin/env bash
# The real application on a real X server (a private Xvfb and openbox) started before any
# tray, as at login, where autostart and the panel start side by side: trayer comes a few
# seconds later, and the tray icon docks in it and opens the popover; trayer killed and
# started again, the icon docks in the new one and opens the popover again. Meanwhile the
# log does not say that Brimlet runs without its icon.
# Then a StatusNotifier host (a stand-in watcher of the test's own on the session's private
# bus) starts while trayer holds the icon: Brimlet offers it no second icon; trayer ends: the
# icon registers with the host, reads back as Brimlet's and opens the popover on the host's
# click; the host restarted, the icon registers again. Brimlet started again with the host
# there registers one icon, not two.
#
# Usage: late-tray.test.sh <path-to-brimlet> <build-dir>
source "$(dirname "$0")/../e2e/lib.sh"

source "$(dirname "$0")/session-lib.sh"
desktop_require_tools late-tray Xvfb openbox trayer xdotool xwininfo dbus-daemon jq || exit 1
SN_WATCHER="$(cd "$(dirname "$0")" && pwd)/status-notifier-watcher.py"
TRAYER=""
WATCHER=""
BUS=""
stop_trayer() { [[ -z "$TRAYER" ]] || { kill "$TRAYER" 2>/dev/null; wait "$TRAYER" 2>/dev/null; TRAYER=""; }; }
stop_watcher() { [[ -z "$WATCHER" ]] || { kill "$WATCHER" 2>/dev/null; wait "$WATCHER" 2>/dev/null; WATCHER=""; }; }
trap 'stop_trayer; stop_watcher; e2e_stop_app; [[ -z "$BUS" ]] || kill "$BUS"; desktop_stop_session; e2e_cleanup' EXIT
desktop_start_display "$E2E_DIR" 1280x900 || exit 1
# The session bus Brimlet and the StatusNotifier host share, without a host at first.
bus=$(dbus-daemon --session --fork --print-address=1 --print-pid=1) || { echo "FAIL: no session bus" >&2; exit 1; }
BUS=${bus##*$'\n'}
export DBUS_SESSION_BUS_ADDRESS=${bus%%$'\n'*}

config="$E2E_DIR/home/.config/app.zub.brimlet"
mkdir -p "$E2E_DIR/runtime"
chmod 700 "$E2E_DIR/runtime"
# launch_brimlet: the application on the display and the bus, once it serves.
launch_brimlet() {
  E2E_PORT=$(e2e_free_port) || exit 1
  e2e_write_defaults '["weather"]'
  HOME="$E2E_DIR/home" XDG_CONFIG_HOME="$E2E_DIR/home/.config" XDG_DATA_HOME="$E2E_DIR/home/.local/share" \
    XDG_RUNTIME_DIR="$E2E_DIR/runtime" QT_QPA_PLATFORM=xcb \
    "$E2E_BRIMLET" </dev/null >>"$E2E_DIR/brimlet.log" 2>&1 &
  E2E_PID=$!
  desktop_wait_for 30 e2e_port_answers "$E2E_PORT" ||
    { echo "FAIL: brimlet did not serve" >&2; tail -n 40 "$E2E_DIR/brimlet.log" >&2; exit 1; }
}
launch_brimlet

# start_trayer: the panel's tray, as session-lib.sh starts it.
start_trayer() {
  trayer --edge top --align right --widthtype percent --width 15 --height 28 --tint 0x202020 --transparent true \
    --alpha 0 --SetDockType true --SetPartialStrut true --expand true >>"$E2E_DIR/trayer.log" 2>&1 &
  TRAYER=$!
  desktop_wait_for 30 bash -c 'xdotool search --class trayer | grep -q .' || e2e_fail "$SCENE: trayer starts"
}

# docked: one of Brimlet's windows has a window of trayer's among its ancestors, and is on
# screen where the icon belongs (tray_icon, session-lib.sh).
docked() {
  local panels id window
  panels=" $(for id in $(xdotool search --class trayer 2>/dev/null); do printf '0x%x ' "$id"; done)"
  for id in $(xdotool search --pid "$E2E_PID" 2>/dev/null); do
    window=$(printf '0x%x' "$id")
    while [[ -n "$window" && "$panels" != *" $window "* ]]; do
      window=$(xwininfo -id "$window" -children 2>/dev/null | sed -n 's/.*Parent window id: \(0x[0-9a-f]*\).*/\1/p')
      [[ "$window" == "$(xwininfo -root | sed -n 's/.*Window id: \(0x[0-9a-f]*\).*/\1/p')" ]] && window=""
    done
    [[ -n "$window" ]] && tray_icon && return 0
  done
  return 1
}

# expect_docks_and_opens: the icon docks within 10 s and a click on it opens the popover;
# Escape closes it again.
expect_docks_and_opens() {
  if desktop_wait_for 10 docked; then
    e2e_pass "$SCENE: the tray icon docks in trayer"
  else
    e2e_fail "$SCENE: the tray icon docks in trayer" "$(brimlet_windows)" "$(tail -n 5 "$E2E_DIR/brimlet.log")"
    return
  fi
  open_popover && e2e_pass "$SCENE: a click on the icon opens the popover"
  xdotool key Escape
  desktop_wait_for 5 no_popover || e2e_fail "$SCENE: Escape closes the popover"
}

# start_watcher: the StatusNotifier host's watcher, once it owns its name on the bus.
start_watcher() {
  "$SN_WATCHER" watch "$E2E_DIR/watcher.log" >>"$E2E_DIR/watcher.err" 2>&1 &
  WATCHER=$!
  desktop_wait_for 10 bash -c '[[ $(grep -c "^owned" "$0") -ge $1 ]]' "$E2E_DIR/watcher.log" "$1" ||
    e2e_fail "$SCENE: the StatusNotifier watcher starts" "$(cat "$E2E_DIR/watcher.err")"
}

# registrations: how many items registered with the watchers so far.
registrations() { grep -c '^registered ' "$E2E_DIR/watcher.log"; }

# expect_registers COUNT: the icon registers with the watcher (the COUNT-th registration)
# within 10 s, reads back as Brimlet's, and the host's click opens the popover below the
# point it gives; Escape closes it again.
expect_registers() {
  if desktop_wait_for 10 bash -c '[[ $(grep -c "^registered " "$0") -ge $1 ]]' "$E2E_DIR/watcher.log" "$1"; then
    e2e_pass "$SCENE: the tray icon registers with the StatusNotifier host"
  else
    e2e_fail "$SCENE: the tray icon registers with the StatusNotifier host" "$(tail -n 5 "$E2E_DIR/brimlet.log")"
    return
  fi
  local service
  service=$(awk '/^registered / { service = $2 } END { print service }' "$E2E_DIR/watcher.log")
  expect_jq "$SCENE: the item reads back as Brimlet's icon" '
    .Category == "ApplicationStatus" and .Id == "brimlet" and .Title == "Brimlet" and .Status == "Active"
    and .ItemIsMenu == false and .ToolTip[2] == "Brimlet" and (.IconPixmap | length) > 0
    and all(.IconPixmap[]; .[0] > 0 and .[0] * .[1] * 4 == .[2])' "$("$SN_WATCHER" properties "$service" 2>&1)"
  "$SN_WATCHER" activate "$service" 1200 28
  desktop_wait_for 5 popover && e2e_pass "$SCENE: the host's click opens the popover" ||
    e2e_fail "$SCENE: the host's click opens the popover" "$(brimlet_windows)"
  xdotool key Escape
  desktop_wait_for 5 no_popover || e2e_fail "$SCENE: Escape closes the popover"
}

SCENE="no tray at start"
sleep 3
expect_eq "$SCENE: no icon without a tray" "" "$(tray_icon && echo "$TRAY")"
if grep -q "keeps running without its tray icon" "$E2E_DIR/brimlet.log"; then
  e2e_fail "$SCENE: the log says the icon comes with a tray" "$(grep -i tray "$E2E_DIR/brimlet.log")"
else
  expect_contains "$SCENE: the log says the icon comes with a tray" "the tray icon docks when a tray appears" \
    "$(cat "$E2E_DIR/brimlet.log")"
fi

SCENE="trayer started after Brimlet"
start_trayer
expect_docks_and_opens

SCENE="trayer killed and started again"
stop_trayer
desktop_wait_for 10 bash -c '! xdotool search --class trayer | grep -q .' || e2e_fail "$SCENE: trayer ends"
start_trayer
expect_docks_and_opens

SCENE="a StatusNotifier host started while trayer holds the icon"
touch "$E2E_DIR/watcher.log"
start_watcher 1
sleep 3
expect_eq "$SCENE: no second icon" 0 "$(registrations)"

SCENE="trayer ends under the StatusNotifier host"
stop_trayer
expect_registers 1

SCENE="the StatusNotifier host restarted"
stop_watcher
start_watcher 2
expect_registers 2

# Qt's own item goes to a host that runs as Brimlet starts: one icon, not two.
SCENE="Brimlet started with the StatusNotifier host there"
e2e_stop_app
expect_eq "$SCENE: brimlet exits with status 0 on SIGTERM" 0 "$E2E_EXIT_STATUS"
launch_brimlet
desktop_wait_for 10 bash -c '[[ $(grep -c "^registered " "$0") -ge 3 ]]' "$E2E_DIR/watcher.log"
sleep 3
expect_eq "$SCENE: one icon registers" 3 "$(registrations)"

e2e_finish
