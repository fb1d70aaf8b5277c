#include "Platform/Music/MPDQueueAddition.h"

#include <mpd/client.h>

#include "Platform/Music/MPDCommandBatch.h"
#include "Platform/Music/MPDConnection.h"

namespace brimlet {

MPDQueueAddition MPDQueueAddition::songs(std::vector<std::string> uris) {
    MPDQueueAddition addition;
    addition.uris_ = std::move(uris);
    return addition;
}

MPDQueueAddition MPDQueueAddition::playlist(std::string name) {
    MPDQueueAddition addition;
    addition.playlist_ = std::move(name);
    return addition;
}

void MPDQueueAddition::append(const MPDConnection& connection) const {
    if (playlist_) {
        connection.check(mpd_run_load(connection.get(), playlist_->c_str()));
        return;
    }
    MPDCommandBatch::sendEach(
        connection, uris_.size(), [&](mpd_connection* to, std::size_t item) { return mpd_send_add(to, uris_[item].c_str()); },
        [](std::size_t, const MusicPlayerError& error) { throw error; });
}

std::size_t MPDQueueAddition::length(const MPDConnection& connection) const {
    if (!playlist_) return uris_.size();
    mpd_connection* c = connection.get();
    connection.check(mpd_send_list_playlist(c, playlist_->c_str()));
    std::size_t count = 0;
    while (mpd_pair* pair = mpd_recv_pair_named(c, "file")) {
        ++count;
        mpd_return_pair(c, pair);
    }
    connection.finishResponse();
    return count;
}

MusicPlayerError MPDQueueAddition::nothingToPlay(const MPDConnection& connection) const {
    if (!playlist_) return MusicPlayerError(MPD_SERVER_ERROR_NO_EXIST, "No such song");
    if (length(connection) == 0) return MusicPlayerError(MPD_SERVER_ERROR_NO_EXIST, "Playlist is empty");
    return MusicPlayerError(MPD_SERVER_ERROR_NO_EXIST, "None of the playlist's songs is in the music library");
}

}  // namespace brimlet
