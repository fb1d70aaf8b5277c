#!/usr/bin/env bash
# Installs the Debian 12 packages that building, running and testing Brimlet need.
# Idempotent: when everything is already installed it only checks and returns.
set -euo pipefail

PACKAGES=(
  # build
  cmake ninja-build g++ pkg-config ccache
  # libraries
  libasio-dev node-llhttp nlohmann-json3-dev libsqlite3-dev libsystemd-dev
  libcurl4-openssl-dev libssl-dev libical-dev libmpdclient-dev libpulse-dev libgeographiclib-dev
  # user interface (qt6-svg-dev also provides libqt6svg6-dev)
  qt6-base-dev qt6-base-dev-tools qt6-svg-dev libgl-dev libxcb-xtest0-dev libxcb-xinput-dev
  # tests and benchmarks
  libgtest-dev libgmock-dev googletest libbenchmark-dev libclang-rt-14-dev zlib1g-dev
  curl jq wrk unzip
  # the osascript double and the fake web services of the tests
  python3 python3-gi
  # services and desktop the tests start
  mpd pulseaudio sox xvfb trayer x11-utils imagemagick openbox xdotool python3-xlib dbus
  # a colour emoji font, so the views' emoji draw as emoji
  fonts-noto-color-emoji
)
# Installed without the packages they recommend: the location test runs GeoClue on a
# private bus and needs none of the daemons it recommends (avahi, ModemManager,
# wpa_supplicant), which would otherwise be installed and may be started.
# The window managers the desktop tests run under, without their desktops' extras (marco
# reads the mouse settings whose schema mate-settings-daemon-common holds).
LEAN_PACKAGES=(geoclue-2.0 twm xfwm4 icewm fluxbox metacity kwin-x11 awesome marco mate-settings-daemon-common jwm
  herbstluftwm bspwm spectrwm ctwm notion enlightenment)

# Node.js and npm: a machine that already has node (for example from another
# Node.js distribution, which bundles npm) keeps it; Debian's npm would conflict.
command -v node >/dev/null 2>&1 || PACKAGES+=(nodejs)
command -v npm >/dev/null 2>&1 || PACKAGES+=(npm)

is_installed() { [[ "$(dpkg-query -W -f='${Status}' "$1" 2>/dev/null || true)" == "install ok installed" ]]; }
missing=()
for package in "${PACKAGES[@]}"; do is_installed "$package" || missing+=("$package"); done
missing_lean=()
for package in "${LEAN_PACKAGES[@]}"; do is_installed "$package" || missing_lean+=("$package"); done

if ((${#missing[@]} + ${#missing_lean[@]} == 0)); then
  echo "install-deps: all $((${#PACKAGES[@]} + ${#LEAN_PACKAGES[@]})) packages are installed"
  exit 0
fi

SUDO=()
if [[ $(id -u) -ne 0 ]]; then
  command -v sudo >/dev/null 2>&1 || { echo "install-deps: not root and no sudo; install: ${missing[*]}" >&2; exit 1; }
  SUDO=(sudo)
fi

echo "install-deps: installing ${missing[*]} ${missing_lean[*]}"
export DEBIAN_FRONTEND=noninteractive
"${SUDO[@]}" apt-get update -q
if ((${#missing[@]} > 0)); then
  "${SUDO[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q "${missing[@]}" </dev/null
fi
if ((${#missing_lean[@]} > 0)); then
  "${SUDO[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing_lean[@]}" </dev/null
fi
