#include "support/LiveMPD.h"

#include <mpd/client.h>

#include <chrono>
#include <cstdlib>
#include <vector>

#include "Platform/Music/MPDConnection.h"

namespace brimlet::testing {
namespace {

MPDConnection connect() { return MPDConnection("", 0, std::chrono::milliseconds(5000)); }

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

bool LiveMPD::available() { return std::getenv("MPD_HOST") != nullptr; }

void LiveMPD::reset() {
    MPDConnection connection = connect();
    mpd_connection* c = connection.get();
    connection.check(mpd_run_stop(c));
    connection.check(mpd_run_clear(c));
    connection.check(mpd_run_random(c, false));
    connection.check(mpd_run_repeat(c, false));
    connection.check(mpd_run_single(c, false));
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

}  // namespace brimlet::testing
