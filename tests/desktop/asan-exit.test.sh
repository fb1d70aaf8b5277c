#!/usr/bin/env bash
# The sanitized application on a real X server (Xvfb, openbox, trayer, as in desktop.test.sh)
# ends on SIGTERM with status 0 and no sanitizer report: LeakSanitizer reads its
# suppressions from tests/sanitizers/lsan.supp, as in the asan preset.
#
# Usage: asan-exit.test.sh <brimlet binary> <build-dir>
set -euo pipefail

BINARY=$1
WORK=$(mktemp -d)
SUPPRESSIONS="$(cd "$(dirname "$0")/.." && pwd)/sanitizers/lsan.supp"
source "$(dirname "$0")/session-lib.sh"
trap 'desktop_stop_session; rm -rf "$WORK"' EXIT

desktop_require_tools "asan exit test" Xvfb openbox trayer xdotool xprop xwininfo
desktop_start_session "$WORK"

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
if ! desktop_wait_for 120 grep -q "MCP service started successfully" "$WORK/brimlet.log" ||
  ! desktop_wait_for 60 bash -c 'xwininfo -root -tree | grep -q "\"Brimlet\": (\"brimlet\" \"Brimlet\")"'; then
  echo "FAIL: brimlet did not start its service and tray icon within 180 s" >&2
  failed=1
fi
kill -TERM "$APP" 2>/dev/null || true
if ! desktop_wait_for 60 bash -c "! kill -0 $APP"; then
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
