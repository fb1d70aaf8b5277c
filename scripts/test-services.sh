# Starts the services the tests need, for the shell that sources this file:
#   MPD on 127.0.0.1 at a private port with a null output over a few generated
#   FLAC files (exports MPD_HOST, MPD_PORT, and MPD_PLAYLIST_DIR, its folder of
#   stored playlists, where tests write playlists MPD's commands cannot make), and
#   PulseAudio with a null sink on a private socket (exports PULSE_SERVER).
# Both are stopped by brimlet_services_stop, which the sourcing script runs at exit
# (brimlet_services_start installs an EXIT trap that calls it).
#
# For a test that wants a real location service, brimlet_location_start DIR LAT LON
# starts a private system bus in DIR (exports DBUS_SYSTEM_BUS_ADDRESS), GeoClue on it
# fed by an NMEA socket with that position, and GeoClue's demo agent;
# brimlet_location_stop ends them. Nothing outside DIR is written: GeoClue 2.6 reads
# only /etc/geoclue/geoclue.conf, so it runs in a mount namespace of its own in which
# the run's configuration is bound over that file.
# Every wait is bounded.

BRIMLET_SERVICES_DIR=""
BRIMLET_MPD_PID=""
BRIMLET_PULSE_PID=""
BRIMLET_LOCATION_PIDS=()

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
  MPD_PLAYLIST_DIR="$dir/playlists"
  export MPD_HOST MPD_PORT MPD_PLAYLIST_DIR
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

# ---- the location service ----------------------------------------------------

BRIMLET_GEOCLUE=/usr/libexec/geoclue
BRIMLET_GEOCLUE_AGENT=/usr/libexec/geoclue-2.0/demos/agent

# Sends a GGA sentence for a fixed position, once a second, to every client of a
# Unix socket, for at most the given time: brimlet_nmea_feed SOCKET LAT LON SECONDS
brimlet_nmea_feed() {
  exec python3 -c '
import datetime, socket, sys, time

path, latitude, longitude, seconds = sys.argv[1], float(sys.argv[2]), float(sys.argv[3]), float(sys.argv[4])

def angle(value, width, positive, negative):
    hemisphere = positive if value >= 0 else negative
    value = abs(value)
    degrees = int(value)
    return "%0*d%07.4f" % (width, degrees, (value - degrees) * 60), hemisphere

def sentence(body):
    checksum = 0
    for character in body:
        checksum ^= ord(character)
    return ("$%s*%02X\r\n" % (body, checksum)).encode()

listener = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
listener.bind(path)
listener.listen(4)
listener.settimeout(1)
clients = []
end = time.monotonic() + seconds
while time.monotonic() < end:
    try:
        clients.append(listener.accept()[0])
    except socket.timeout:
        pass
    now = datetime.datetime.now(datetime.timezone.utc).strftime("%H%M%S.00")
    lat, north = angle(latitude, 2, "N", "S")
    lon, east = angle(longitude, 3, "E", "W")
    line = sentence("GPGGA,%s,%s,%s,%s,%s,1,08,0.9,35.0,M,46.9,M,," % (now, lat, north, lon, east))
    for client in list(clients):
        try:
            client.sendall(line)
        except OSError:
            clients.remove(client)
' "$@"
}

# brimlet_wait_for_file PATH: waits (at most 10 s) until the file exists.
brimlet_wait_for_file() {
  local i
  for i in $(seq 1 100); do
    [[ -e "$1" ]] && return 0
    sleep 0.1
  done
  return 1
}

# brimlet_wait_for_text FILE TEXT: waits (at most 10 s) until the file holds the text.
brimlet_wait_for_text() {
  local i
  for i in $(seq 1 100); do
    grep -qF -- "$2" "$1" 2>/dev/null && return 0
    sleep 0.1
  done
  return 1
}

# brimlet_location_fail MESSAGE [LOG...]: reports why the service did not start.
brimlet_location_fail() {
  echo "test-services: location service: $1" >&2
  local log
  for log in "${@:2}"; do [[ -f "$log" ]] && tail -n 30 "$log" >&2; done
  return 1
}

# A system bus of the run's own, listening in DIR: anyone may own names and send
# to anyone.
brimlet_write_bus_configuration() {
  local dir=$1
  cat >"$dir/bus.conf" <<EOF
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-BUS Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>system</type>
  <listen>unix:path=$dir/system_bus_socket</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow user="*"/>
    <allow own="*"/>
    <allow send_type="method_call"/>
    <allow send_type="signal"/>
    <allow send_type="method_return"/>
    <allow send_type="error"/>
    <allow receive_type="method_call"/>
    <allow receive_type="signal"/>
    <allow receive_type="method_return"/>
    <allow receive_type="error"/>
  </policy>
</busconfig>
EOF
}

# GeoClue with the NMEA socket in DIR as its only source. The web service that it
# keeps for coarse positions even with Wi-Fi off points at a loopback port that
# nobody serves. Brimlet is allowed without asking; GeoClue still hands out
# clients only once an agent has registered, so its demo agent is allowed too.
brimlet_write_geoclue_configuration() {
  local dir=$1
  cat >"$dir/geoclue.conf" <<EOF
[agent]
whitelist=geoclue-demo-agent
[network-nmea]
enable=true
nmea-socket=$dir/nmea.sock
[3g]
enable=false
[cdma]
enable=false
[modem-gps]
enable=false
[wifi]
enable=false
url=http://127.0.0.1:9/v1/geolocate
submit-data=false
submission-url=http://127.0.0.1:9/v2/geosubmit
submission-nick=brimlet
[compass]
enable=false
[app.zub.brimlet]
allowed=true
system=false
users=
EOF
}

brimlet_location_start() {
  local dir=$1 latitude=$2 longitude=$3 tool
  for tool in dbus-daemon unshare python3 "$BRIMLET_GEOCLUE" "$BRIMLET_GEOCLUE_AGENT"; do
    command -v "$tool" >/dev/null 2>&1 || { brimlet_location_fail "$tool is missing (scripts/install-deps.sh installs it)"; return 1; }
  done
  mkdir -p "$dir"
  brimlet_write_bus_configuration "$dir"
  brimlet_write_geoclue_configuration "$dir"

  brimlet_nmea_feed "$dir/nmea.sock" "$latitude" "$longitude" 600 >"$dir/nmea.log" 2>&1 &
  BRIMLET_LOCATION_PIDS+=($!)
  brimlet_wait_for_file "$dir/nmea.sock" || { brimlet_location_fail "the NMEA socket did not appear" "$dir/nmea.log"; return 1; }

  dbus-daemon --nofork --config-file="$dir/bus.conf" >"$dir/bus.log" 2>&1 &
  BRIMLET_LOCATION_PIDS+=($!)
  brimlet_wait_for_file "$dir/system_bus_socket" || { brimlet_location_fail "the private bus did not start" "$dir/bus.log"; return 1; }
  export DBUS_SYSTEM_BUS_ADDRESS="unix:path=$dir/system_bus_socket"

  # Root binds in a mount namespace of its own; anyone else becomes root of a new
  # user namespace first. Either way the bind ends with GeoClue.
  local namespace=(unshare --mount --propagation private)
  [[ $(id -u) -eq 0 ]] || namespace=(unshare --map-root-user --mount --propagation private)
  "${namespace[@]}" sh -c 'mount --bind "$1" /etc/geoclue/geoclue.conf && exec env G_MESSAGES_DEBUG=Geoclue "$2" --timeout=0' \
    _ "$dir/geoclue.conf" "$BRIMLET_GEOCLUE" >"$dir/geoclue.log" 2>&1 &
  BRIMLET_LOCATION_PIDS+=($!)
  brimlet_wait_for_text "$dir/geoclue.log" "Available accuracy level from GClueNMEASource" ||
    { brimlet_location_fail "GeoClue did not start on the private bus" "$dir/geoclue.log"; return 1; }

  env -u DBUS_SESSION_BUS_ADDRESS "$BRIMLET_GEOCLUE_AGENT" >"$dir/agent.log" 2>&1 &
  BRIMLET_LOCATION_PIDS+=($!)
  brimlet_wait_for_text "$dir/geoclue.log" "New agent for user ID" ||
    { brimlet_location_fail "GeoClue's agent did not register" "$dir/agent.log" "$dir/geoclue.log"; return 1; }
  echo "test-services: GeoClue on $DBUS_SYSTEM_BUS_ADDRESS, NMEA position $latitude,$longitude"
}

brimlet_location_stop() {
  local pid
  for pid in "${BRIMLET_LOCATION_PIDS[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${BRIMLET_LOCATION_PIDS[@]}"; do
    for _ in $(seq 1 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
    kill -9 "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  done
  BRIMLET_LOCATION_PIDS=()
  unset DBUS_SYSTEM_BUS_ADDRESS
}
