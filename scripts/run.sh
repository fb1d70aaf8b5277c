#!/usr/bin/env bash
# Installs what is missing, builds the release preset and launches Brimlet (build/brimlet).
# Without a display (neither DISPLAY nor WAYLAND_DISPLAY set) it runs on Qt's offscreen
# platform, so the MCP endpoint still serves. Arguments are passed to brimlet.
set -euo pipefail

ROOT=$(cd "$(dirname "$0")/.." && pwd)
cd "$ROOT"

bash scripts/install-deps.sh
# shellcheck source=scripts/build-env.sh
source scripts/build-env.sh
cmake --preset release
# Only the application: the tests and benchmarks are not needed to run it.
cmake --build --preset release --target brimlet

if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" ]]; then
  export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
  echo "run: no display; running on Qt's $QT_QPA_PLATFORM platform (the endpoint still serves)"
  # Onboarding is a window, which cannot be shown here. A user who has no defaults file
  # yet gets one that marks onboarding as done, so the service starts at launch.
  DEFAULTS="${XDG_CONFIG_HOME:-$HOME/.config}/app.zub.brimlet/defaults.json"
  if [[ ! -e "$DEFAULTS" ]]; then
    mkdir -p "$(dirname "$DEFAULTS")"
    printf '{"BrimletOnboardingCompleted": true}\n' >"$DEFAULTS"
    echo "run: wrote $DEFAULTS (onboarding completed; port 8086, reminders and calendar)"
  fi
fi

exec "$ROOT/build/brimlet" "$@"
