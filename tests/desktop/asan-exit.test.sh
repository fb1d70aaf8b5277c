#!/usr/bin/env bash
# The sanitized application on a real X server (Xvfb, openbox, trayer, as in desktop.test.sh)
# ends on SIGTERM with status 0 and no sanitizer report: LeakSanitizer reads its
# suppressions from tests/sanitizers/lsan.supp, as in the asan preset.
#
# Usage: asan-exit.test.sh <brimlet binary> <build-dir>
set -euo pipefail

BINARY=$1
WORK=$(mktemp -d)
PIDS=()
SUPPRESSIONS="$(cd "$(dirname "$0")/.." && pwd)/sanitizers/lsan.supp"

stop_started() {
  local pid
  for pid in "${PIDS[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${PIDS[@]}"; do wait "$pid" 2>/dev/null || true; done
  PIDS=()
}
trap 'stop_started; rm -rf "$WORK"' EXIT

for tool in Xvfb openbox trayer xdotool xprop xwininfo; do
  command -v "$tool" >/dev/null || { echo "asan exit test: $tool is missing (scripts/install-deps.sh installs it)" >&2; exit 1; }
done

# wait_for SECONDS COMMAND...: polls COMMAND until it succeeds, at most SECONDS.
wait_for() {
  local deadline=$((SECONDS + $1))
  shift
  until "$@" >/dev/null 2>&1; do
    ((SECONDS < deadline)) || return 1
    sleep 0.2
  done
}

Xvfb -displayfd 3 -screen 0 1280x900x24 -nolisten tcp 3>"$WORK/display" >"$WORK/xvfb.log" 2>&1 &
PIDS+=($!)
wait_for 30 grep -qx '[0-9]\+' "$WORK/display" || { echo "asan exit test: Xvfb did not start" >&2; exit 1; }
export DISPLAY=:$(cat "$WORK/display")
openbox --sm-disable >"$WORK/openbox.log" 2>&1 &
PIDS+=($!)
wait_for 30 bash -c 'xprop -root _NET_SUPPORTING_WM_CHECK | grep -q "window id"' ||
  { echo "asan exit test: openbox did not start" >&2; exit 1; }
trayer --edge top --align right --widthtype percent --width 15 --height 28 --tint 0x202020 --transparent true \
  --alpha 0 --SetDockType true --SetPartialStrut true --expand true >"$WORK/trayer.log" 2>&1 &
PIDS+=($!)
wait_for 30 bash -c 'xdotool search --class trayer | grep -q .' || { echo "asan exit test: trayer did not start" >&2; exit 1; }

HOME_DIR="$WORK/home"
mkdir -p "$HOME_DIR/.config/app.zub.brimlet" "$HOME_DIR/.local/share" "$WORK/runtime"
chmod 700 "$WORK/runtime"
# A port nothing listens on, below the ephemeral range.
PORT=""
for _ in $(seq 1 200); do
  candidate=$((20000 + RANDOM % 12768))
  if ! (exec 3<>"/dev/tcp/127.0.0.1/$candidate") 2>/dev/null; then PORT=$candidate; break; fi
done
[[ -n "$PORT" ]] || { echo "asan exit test: no free port" >&2; exit 1; }
printf '{"BrimletOnboardingCompleted": true, "BrimletMCPPort": %s}\n' "$PORT" >"$HOME_DIR/.config/app.zub.brimlet/defaults.json"
HOME="$HOME_DIR" XDG_CONFIG_HOME="$HOME_DIR/.config" XDG_DATA_HOME="$HOME_DIR/.local/share" \
  XDG_RUNTIME_DIR="$WORK/runtime" QT_QPA_PLATFORM=xcb \
  LSAN_OPTIONS="suppressions=$SUPPRESSIONS${LSAN_OPTIONS:+:$LSAN_OPTIONS}" \
  "$BINARY" </dev/null >"$WORK/brimlet.log" 2>&1 &
APP=$!

failed=0
# Up: the service runs and the tray icon is there (its window, named "Brimlet").
if ! wait_for 120 grep -q "MCP service started successfully" "$WORK/brimlet.log" ||
  ! wait_for 60 bash -c 'xwininfo -root -tree | grep -q "\"Brimlet\": (\"brimlet\" \"Brimlet\")"'; then
  echo "FAIL: brimlet did not start its service and tray icon within 180 s" >&2
  failed=1
fi
kill -TERM "$APP" 2>/dev/null || true
if ! wait_for 60 bash -c "! kill -0 $APP"; then
  echo "FAIL: brimlet still runs 60 s after SIGTERM" >&2
  kill -KILL "$APP" 2>/dev/null || true
  failed=1
fi
status=0
wait "$APP" || status=$?
if ((status != 0)); then
  echo "FAIL: brimlet exits with status $status on SIGTERM" >&2
  failed=1
else
  echo "ok: brimlet exits with status 0 on SIGTERM"
fi
if grep -Eq 'ERROR: (Address|Leak)Sanitizer|runtime error:' "$WORK/brimlet.log"; then
  echo "FAIL: brimlet's output has a sanitizer report" >&2
  failed=1
else
  echo "ok: brimlet's output has no sanitizer report"
fi
if ((failed)); then
  echo "--- brimlet output (last 60 lines) ---" >&2
  tail -n 60 "$WORK/brimlet.log" >&2
fi
exit "$failed"
