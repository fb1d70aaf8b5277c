#!/usr/bin/env bash
# Runs the desktop session test on a real X server: a private Xvfb on a display number it
# picks itself (-displayfd), openbox as the window manager and trayer as the system tray, once on a dark
# panel at the top of a 1280x900 screen and once on a light panel at the bottom of a 1024x600
# one, each pass on its own server; then the tray glyph's tests at scale factor 2. Everything started here is stopped at exit. Fails when the test fails or when Qt writes a warning.
# Screenshots land in <build-dir>/screenshots/desktop-<panel>-<state>.png.
#
# Usage: desktop.test.sh <DesktopSessionTests binary> <build-dir>
set -euo pipefail

BINARY=$1
BUILD_DIR=$2
WORK=$(mktemp -d)
PIDS=()

source "$(dirname "$0")/session-lib.sh"

# stop_started: stops every process started here that still runs.
stop_started() {
  local pid
  for pid in "${PIDS[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${PIDS[@]}"; do wait "$pid" 2>/dev/null || true; done
  PIDS=()
  desktop_stop_session
}
trap 'stop_started; rm -rf "$WORK"' EXIT

desktop_require_tools "desktop test" Xvfb openbox trayer xdotool xprop || exit 1

export QT_QPA_PLATFORM=xcb
export XDG_RUNTIME_DIR="$WORK/runtime"
mkdir -p -m 700 "$XDG_RUNTIME_DIR"
unset BRIMLET_TRAY_PANEL

# start_display NAME SIZE: starts Xvfb with a screen of SIZE (WIDTHxHEIGHT) and openbox on
# it, and exports its DISPLAY; only that server, while it runs, is used.
start_display() {
  mkdir -p "$WORK/$1"
  desktop_start_display "$WORK/$1" "$2"
}

# run_on_panel PASS TINT EDGE SIZE [SCALE TRAY TEST...]: starts a display with a screen of SIZE
# (in the screen's own pixels) and a tray on a panel of colour TINT at EDGE, runs the test
# against it, then stops them all. PASS is the panel's colour ("dark" or "light"), maybe
# followed by "-" and a name of the pass; SCALE is Qt's scale factor (1 unless given); TRAY
# gives trayer's size options (a panel 15 % of the screen wide and 28 pixels high unless
# given); the TEST functions alone run when some are named.
run_on_panel() {
  local pass=$1 tint=$2 edge=$3 size=$4 scale=${5:-1} status=0
  local tray=(${6:---widthtype percent --width 15 --height 28})
  local tests=("${@:7}")
  local width=${size%x*} height=${size#*x}
  start_display "$pass" "$size" || return 1
  trayer --edge "$edge" --align right "${tray[@]}" --tint "$tint" --transparent true \
    --alpha 0 --SetDockType true --SetPartialStrut true --expand true >"$WORK/trayer-$pass.log" 2>&1 &
  PIDS+=($!)
  desktop_wait_for 30 bash -c 'xdotool search --class trayer | grep -q .' ||
    { echo "desktop test: trayer did not start" >&2; return 1; }
  echo "== $pass panel at the $edge of a $size screen, scale factor $scale"
  # QtTest writes Qt's warnings into its own log on standard output: both streams are read.
  # The screen's size the test sees is in device-independent pixels.
  QT_SCALE_FACTOR=$scale BRIMLET_DESKTOP_PANEL=$pass BRIMLET_DESKTOP_TRAY="${tray[*]}" \
    BRIMLET_DESKTOP_SCREEN="$((width / scale))x$((height / scale))" \
    "$BINARY" "${tests[@]}" >"$WORK/output-$pass.log" 2>&1 || status=$?
  cat "$WORK/output-$pass.log"
  stop_started
  # Any warning of Qt's fails the run: QtTest's own lines for those during the tests, Qt's
  # categories (qt.…) and QPainter's lines for those before or after them.
  local warnings='^(QWARN|QCRITICAL|QFATAL|QSYSTEM)|^qt\.[a-z.]+: |QPainter'
  if grep -Eq "$warnings" "$WORK/output-$pass.log"; then
    echo "desktop test: $(grep -Ec "$warnings" "$WORK/output-$pass.log") Qt warnings on the $pass panel" >&2
    status=1
  fi
  return "$status"
}

mkdir -p "$BUILD_DIR/screenshots"
failed=0
# The light pass runs on the smallest screen the windows are made for.
run_on_panel dark 0x202020 top 1280x900 || { stop_started; failed=1; }
run_on_panel light 0xeeeeee bottom 1024x600 || { stop_started; failed=1; }
# At scale factor 2 the tray glyph alone, on a 48-pixel panel as wide as its icons, so that
# little of it shows around the icon: light at first launch, and light after a restart of
# the tray that was dark.
tight_tray="--widthtype request --height 48"
glyph_tests=(trayGlyphSuitsThePanel trayGlyphFollowsATrayHostRestartedOnAnotherPanel)
run_on_panel light-scale2 0xeeeeee bottom 2880x1800 2 "$tight_tray" "${glyph_tests[@]}" || { stop_started; failed=1; }
run_on_panel dark-scale2 0x202020 top 2880x1800 2 "$tight_tray" "${glyph_tests[@]}" || { stop_started; failed=1; }
exit "$failed"
