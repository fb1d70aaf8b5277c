#!/usr/bin/env bash
# The music tools through the running endpoint, against the test services' MPD and sound
# server: an album of the library is played, a song of the queue is found, the queue is
# read back, the output volume is set and read, and a refused media-library access leaves
# the player alone.
source "$(dirname "$0")/lib.sh"

# Without the test services the test is skipped (exit 77, which ctest reports as a skip),
# or fails where they are required (scripts/test.sh sets BRIMLET_REQUIRE_TEST_SERVICES=1).
if [[ -z "${MPD_HOST:-}" || -z "${MPD_PORT:-}" || -z "${PULSE_SERVER:-}" ]]; then
  if [[ "${BRIMLET_REQUIRE_TEST_SERVICES:-}" == 1 ]]; then
    echo "FAIL: MPD_HOST, MPD_PORT and PULSE_SERVER must be set where the test services are required" >&2
    exit 1
  fi
  echo "skipped: MPD_HOST, MPD_PORT or PULSE_SERVER is not set; start the test services (scripts/test-services.sh)"
  exit 77
fi

config="$E2E_DIR/home/.config/app.zub.brimlet"
mkdir -p "$config"
printf '{"mediaLibrary": "authorized"}\n' >"$config/permissions.json"

e2e_start_app '["music"]'
session=$(e2e_open_session)

call() { e2e_call_tool "$session" "$@"; }  # call TOOL [ARGUMENTS-JSON]
text() { e2e_tool_text; }
answer_json() { text | tail -n +2; }

e2e_post '{"jsonrpc":"2.0","id":2,"method":"tools/list"}' "$session"
expect_jq "tools/list shows the eighteen music tools, the queue last" \
  '[.result.tools[].name | select(startswith("music_"))] | length == 18 and .[-1] == "music_get_current_queue"' "$HTTP_BODY"

# Repeat goes from none to all to one: each song lasts two seconds, and the one that plays
# must still be current when the queue is read, however slowly the calls come.
call music_toggle_repeat
expect_contains "repeat is toggled" "Action: toggle_repeat" "$(text)"
call music_toggle_repeat

call music_play_album '{"album_name":"test album"}'
expect_eq "the album answers 200" 200 "$HTTP_STATUS"
expect_eq "the library album plays" "Now playing album from library: Test Album
Artist: Test Artist
Track count: 3
Action: play_album
Source: user_library
Status: success" "$(text)"
call music_pause

call music_play_song '{"song_name":"THIRD","artist_name":"test artist"}'
expect_eq "the song is found in the queue" "Found and playing from current queue:" "$(text | head -n 1)"
expect_jq "the answer names the song" '.song == "Third Tone" and .source == "current_queue"' "$(answer_json)"
call music_get_currently_playing
expect_jq "the song found in the paused queue plays" \
  '.currently_playing.title == "Third Tone" and .currently_playing.state == "playing"' "$(answer_json)"

call music_get_current_queue '{"limit":2}'
expect_jq "the queue lists two of three entries and the current one beyond them" \
  '.total_queue_length == 3 and .displayed_tracks_count == 2 and .current_track_index == 2' "$(answer_json)"

call music_toggle_repeat  # one -> none, as the player was found

call music_set_volume '{"volume":0.4}'
expect_jq "the volume is set" '.result.isError == false' "$HTTP_BODY"
call music_get_volume
expect_jq "the volume reads back as 40 %" '.volume_percentage == 40' "$(answer_json)"

call music_get_library_tracks '{"limit":2147483648}'
expect_jq "a library limit beyond the server's window lists every track" '.count == 3' "$(answer_json)"

call music_set_volume '{"volume":1}'
expect_jq "a whole volume written without its fraction is that number" '.result.isError == false' "$HTTP_BODY"
call music_get_volume
expect_jq "the volume reads back as 100 %" '.volume_percentage == 100' "$(answer_json)"

printf '{"mediaLibrary": "denied"}\n' >"$config/permissions.json"
call music_play
expect_jq "a denied media library is refused with the error flag" \
  '.result.isError == true and (.result.content[0].text | startswith("Permission denied for Apple Music."))' "$HTTP_BODY"

printf '{"mediaLibrary": "authorized"}\n' >"$config/permissions.json"
call music_pause
expect_jq "the player pauses" '.result.isError == false' "$HTTP_BODY"

e2e_finish
