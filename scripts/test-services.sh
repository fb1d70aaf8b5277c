# Starts the services the tests need, for the shell that sources this file:
#   MPD on 127.0.0.1 at a private port with a null output over a few generated
#   FLAC files (exports MPD_HOST, MPD_PORT), and
#   PulseAudio with a null sink on a private socket (exports PULSE_SERVER).
# Both are stopped by brimlet_services_stop, which the sourcing script runs at exit
# (brimlet_services_start installs an EXIT trap that calls it).
# Every wait is bounded.

BRIMLET_SERVICES_DIR=""
BRIMLET_MPD_PID=""
BRIMLET_PULSE_PID=""

# Prints a TCP port on 127.0.0.1 that nothing listens on.
brimlet_free_port() {
  local port attempt
  for attempt in $(seq 1 200); do
    port=$((20000 + RANDOM % 12768))  # below the ephemeral range, which outgoing connections use
    if ! (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; then
      echo "$port"
      return 0
    fi
  done
  echo "brimlet_free_port: no free port found" >&2
  return 1
}

# Sends one MPD command and prints the answer up to "OK" or "ACK" (bounded).
# Callers read the whole answer before matching it: a reader that stops early
# (grep -q) would end the sender with SIGPIPE, which pipefail reports as a failure.
brimlet_mpd_command() {
  local command=$1
  timeout 5 bash -c '
    exec 3<>"/dev/tcp/127.0.0.1/$1" || exit 1
    read -r -t 4 greeting <&3 || exit 1
    printf "%s\nclose\n" "$2" >&3
    while read -r -t 4 line <&3; do
      echo "$line"
      [[ "$line" == OK || "$line" == ACK* ]] && break
    done' _ "$MPD_PORT" "$command"
}

brimlet_services_start_mpd() {
  local dir="$BRIMLET_SERVICES_DIR/mpd" i
  mkdir -p "$dir/music/Test Artist/Test Album" "$dir/playlists"
  local title n=1
  for title in "First Tone" "Second Tone" "Third Tone"; do
    sox -n --comment "TITLE=$title" --comment "ARTIST=Test Artist" --comment "ALBUM=Test Album" \
      --comment "TRACKNUMBER=$n" "$dir/music/Test Artist/Test Album/0$n $title.flac" synth 2 sine $((220 * n))
    n=$((n + 1))
  done
  MPD_PORT=$(brimlet_free_port)
  MPD_HOST=127.0.0.1
  cat >"$dir/mpd.conf" <<EOF
music_directory    "$dir/music"
playlist_directory "$dir/playlists"
db_file            "$dir/database"
state_file         "$dir/state"
log_file           "$dir/log"
bind_to_address    "127.0.0.1"
port               "$MPD_PORT"
auto_update        "no"
audio_output {
  type "null"
  name "null"
}
EOF
  mpd --no-daemon "$dir/mpd.conf" >"$dir/stdout" 2>&1 &
  BRIMLET_MPD_PID=$!
  for i in $(seq 1 100); do
    [[ "$(brimlet_mpd_command ping 2>/dev/null)" == *OK* ]] && break
    kill -0 "$BRIMLET_MPD_PID" 2>/dev/null || { echo "test-services: mpd exited:" >&2; cat "$dir/stdout" "$dir/log" >&2 2>/dev/null; return 1; }
    sleep 0.1
  done
  brimlet_mpd_command update >/dev/null || true
  local stats=""
  for i in $(seq 1 300); do
    stats=$(brimlet_mpd_command stats 2>/dev/null || true)
    [[ $'\n'"$stats"$'\n' == *$'\n'"songs: 3"$'\n'* ]] && break
    sleep 0.1
  done
  if [[ $'\n'"$stats"$'\n' != *$'\n'"songs: 3"$'\n'* ]]; then
    echo "test-services: mpd did not index the test files; stats:" >&2
    echo "$stats" >&2
    cat "$dir/log" >&2 2>/dev/null
    return 1
  fi
  export MPD_HOST MPD_PORT
  echo "test-services: mpd on $MPD_HOST:$MPD_PORT (pid $BRIMLET_MPD_PID, 3 songs)"
}

brimlet_services_start_pulse() {
  local dir="$BRIMLET_SERVICES_DIR/pulse" i
  mkdir -p "$dir/runtime" "$dir/home"
  chmod 700 "$dir/runtime"
  PULSE_SERVER="unix:$dir/native"
  HOME="$dir/home" XDG_RUNTIME_DIR="$dir/runtime" XDG_CONFIG_HOME="$dir/home/.config" \
    pulseaudio --daemonize=no --exit-idle-time=-1 -n --use-pid-file=no --disable-shm=yes \
      --load="module-null-sink sink_name=brimlet_null sink_properties=device.description=BrimletNull" \
      --load="module-native-protocol-unix auth-anonymous=1 socket=$dir/native" \
      --log-target=file:"$dir/log" >"$dir/stdout" 2>&1 &
  BRIMLET_PULSE_PID=$!
  for i in $(seq 1 100); do
    PULSE_SERVER="$PULSE_SERVER" timeout 3 pactl info >/dev/null 2>&1 && break
    kill -0 "$BRIMLET_PULSE_PID" 2>/dev/null || { echo "test-services: pulseaudio exited:" >&2; cat "$dir/stdout" "$dir/log" >&2 2>/dev/null; return 1; }
    sleep 0.1
  done
  if ! PULSE_SERVER="$PULSE_SERVER" timeout 3 pactl set-default-sink brimlet_null >/dev/null 2>&1; then
    echo "test-services: pulseaudio did not answer" >&2
    cat "$dir/stdout" "$dir/log" >&2 2>/dev/null
    return 1
  fi
  export PULSE_SERVER
  echo "test-services: pulseaudio at $PULSE_SERVER (pid $BRIMLET_PULSE_PID, default sink brimlet_null)"
}

brimlet_services_stop() {
  local pid
  for pid in "$BRIMLET_MPD_PID" "$BRIMLET_PULSE_PID"; do
    [[ -n "$pid" ]] || continue
    kill "$pid" 2>/dev/null || true
  done
  for pid in "$BRIMLET_MPD_PID" "$BRIMLET_PULSE_PID"; do
    [[ -n "$pid" ]] || continue
    for _ in $(seq 1 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
    kill -9 "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  done
  BRIMLET_MPD_PID=""
  BRIMLET_PULSE_PID=""
  [[ -n "$BRIMLET_SERVICES_DIR" ]] && rm -rf "$BRIMLET_SERVICES_DIR"
  BRIMLET_SERVICES_DIR=""
}

brimlet_services_start() {
  BRIMLET_SERVICES_DIR=$(mktemp -d "${TMPDIR:-/tmp}/brimlet-services.XXXXXX")
  trap brimlet_services_stop EXIT
  brimlet_services_start_mpd
  brimlet_services_start_pulse
}
