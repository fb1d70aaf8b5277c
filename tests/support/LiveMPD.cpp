/*
 * Drives the test MPD server directly through libmpdclient, to put it into known states between
 * tests. Each operation opens its own connection, runs its commands through check() and lets the
 * connection close as it goes out of scope. Playlists whose names start with "brimlet-test" count
 * as the tests' own, and reset removes them. writePlaylist does not talk to MPD at all: it writes
 * an .m3u file into the folder named by MPD_PLAYLIST_DIR.
 */
#include "support/LiveMPD.h"

#include <mpd/client.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <vector>

#include "Platform/Music/MPDConnection.h"

namespace brimlet::testing {
namespace {

MPDConnection connect() { return MPDConnection("", 0, std::chrono::milliseconds(5000)); }

// Names are collected first and removed by the caller afterwards, because a connection cannot run
// another command while the playlist list is still being received; finishResponse ends that
// response.
std::vector<std::string> testPlaylists(const MPDConnection& connection) {
    connection.check(mpd_send_list_playlists(connection.get()));
    std::vector<std::string> names;
    while (mpd_playlist* playlist = mpd_recv_playlist(connection.get())) {
        std::string name = mpd_playlist_get_path(playlist);
        if (name.rfind("brimlet-test", 0) == 0) names.push_back(name);
        mpd_playlist_free(playlist);
    }
    connection.finishResponse();
    return names;
}

}  // namespace

const std::string LiveMPD::firstTone = "Test Artist/Test Album/01 First Tone.flac";
const std::string LiveMPD::secondTone = "Test Artist/Test Album/02 Second Tone.flac";
const std::string LiveMPD::thirdTone = "Test Artist/Test Album/03 Third Tone.flac";

// Only checks that MPD_HOST is set, not that a server answers.
bool LiveMPD::available() { return std::getenv("MPD_HOST") != nullptr; }

void LiveMPD::reset() {
    MPDConnection connection = connect();
    mpd_connection* c = connection.get();
    connection.check(mpd_run_stop(c));
    connection.check(mpd_run_clear(c));
    connection.check(mpd_run_random(c, false));
    connection.check(mpd_run_repeat(c, false));
    connection.check(mpd_run_single(c, false));
    connection.check(mpd_run_consume(c, false));
    // Options are reset before the test playlists go, so a later test starts with playback
    // stopped, an empty queue and plain playback modes.
    for (const auto& name : testPlaylists(connection)) connection.check(mpd_run_rm(c, name.c_str()));
}

void LiveMPD::saveQueueAs(const std::string& playlist) {
    MPDConnection connection = connect();
    connection.check(mpd_run_save(connection.get(), playlist.c_str()));
}

void LiveMPD::stop() {
    MPDConnection connection = connect();
    connection.check(mpd_run_stop(connection.get()));
}

void LiveMPD::writePlaylist(const std::string& playlist, const std::vector<std::string>& uris) {
    const char* folder = std::getenv("MPD_PLAYLIST_DIR");
    if (!folder) throw std::runtime_error("MPD_PLAYLIST_DIR is not set");
    // Writing the file directly lets it list songs MPD does not know. The stream state is checked
    // after all writes, so a file that could not be opened also ends up in that throw.
    std::ofstream file(std::filesystem::path(folder) / (playlist + ".m3u"));
    for (const auto& uri : uris) file << uri << "\n";
    if (!file) throw std::runtime_error("cannot write the playlist " + playlist);
}

void LiveMPD::setConsume(bool consume) {
    MPDConnection connection = connect();
    connection.check(mpd_run_consume(connection.get(), consume));
}

}  // namespace brimlet::testing
