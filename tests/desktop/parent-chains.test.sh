#!/usr/bin/env bash
# Runs ParentChainTests on a private X server with no window manager (the test makes the
# frames and virtual roots itself), at Qt's scale factor 1 and 2. Everything started here
# is stopped at exit.
#
# Usage: parent-chains.test.sh <ParentChainTests binary>
set -uo pipefail

BINARY=$1
WORK=$(mktemp -d)
source "$(dirname "$0")/session-lib.sh"
XVFB=""
trap '[[ -n "$XVFB" ]] && { kill "$XVFB" 2>/dev/null; wait "$XVFB" 2>/dev/null; }; rm -rf "$WORK"' EXIT

desktop_require_tools "parent chains test" Xvfb || exit 1
Xvfb -displayfd 3 -screen 0 1280x900x24 -nolisten tcp -noreset 3>"$WORK/display" >"$WORK/xvfb.log" 2>&1 &
XVFB=$!
desktop_wait_for 30 grep -qx '[0-9]\+' "$WORK/display" || { echo "FAIL: Xvfb did not start" >&2; cat "$WORK/xvfb.log" >&2; exit 1; }
export DISPLAY=:$(cat "$WORK/display") QT_QPA_PLATFORM=xcb XDG_RUNTIME_DIR="$WORK/runtime"
mkdir -p -m 700 "$XDG_RUNTIME_DIR"

failed=0
for scale in 1 2; do
  echo "== scale factor $scale"
  QT_SCALE_FACTOR=$scale "$BINARY" || failed=1
done
exit "$failed"
