/*
 * Builds the ordered list of song URIs to append, either as given or read from a stored playlist's
 * "file" entries. It then appends them through MPDCommandBatch::sendEach, whose callbacks keep
 * `added` current. Each URI enters `unanswered` when sent and moves to `ids` and `uris` when its
 * answer comes, so after a lost connection `unanswered` holds only songs whose answers never
 * arrived.
 */
#include "Platform/Music/MPDQueueAddition.h"

#include <mpd/client.h>

#include "Platform/Music/MPDCommandBatch.h"
#include "Platform/Music/MPDCommandText.h"
#include "Platform/Music/MPDConnection.h"
#include "Platform/Music/MPDServerWatch.h"

namespace brimlet {

MPDQueueAddition MPDQueueAddition::songs(std::vector<std::string> uris) {
    MPDQueueAddition addition;
    addition.uris_ = std::move(uris);
    return addition;
}

MPDQueueAddition MPDQueueAddition::playlist(const MPDConnection& connection, const std::string& name) {
    MPDQueueAddition addition;
    addition.fromPlaylist_ = true;
    mpd_connection* c = connection.get();
    connection.check(mpd_send_list_playlist(c, MPDCommandText::checked(name)));
    // mpd_recv_pair_named passes over every pair not named "file", so only the entries' URIs are
    // kept, in playlist order.
    while (mpd_pair* pair = mpd_recv_pair_named(c, "file")) {
        addition.uris_.emplace_back(pair->value);
        mpd_return_pair(c, pair);
    }
    connection.finishResponse();
    return addition;
}

void MPDQueueAddition::append(const MPDConnection& connection, MPDServerWatch& watch, Added& added) const {
    // Every URI is checked before the first command list begins.
    for (const auto& uri : uris_) MPDCommandText::checked(uri);
    auto send = [&](mpd_connection* to, std::size_t item) {
        // The songs of a list go out before any answer comes back: until its
        // answer, each is one that MPD may or may not have added.
        added.unanswered.push_back(uris_[item]);
        return mpd_send_add_id(to, uris_[item].c_str());
    };
    auto receive = [&](mpd_connection* from, std::size_t item) {
        int id = mpd_recv_song_id(from);
        if (id < 0) return false;
        added.ids.push_back(static_cast<unsigned>(id));
        added.uris.push_back(uris_[item]);
        // MPD answers a list's commands in the order they were sent, so the answered song is the
        // oldest one still unanswered.
        added.unanswered.erase(added.unanswered.begin());
        return true;
    };
    auto refused = [&](std::size_t, const MusicPlayerError& error) {
        // MPD answered the whole list: nothing of it is unknown.
        added.unanswered.clear();
        // These two codes, a song not in the database or a scheme MPD does not know, are passed
        // over only for a playlist; any other code, or any code for plain songs, is raised.
        const bool unplayable = error.code() == MPD_SERVER_ERROR_NO_EXIST || error.code() == MPD_SERVER_ERROR_ARG;
        if (!fromPlaylist_ || !unplayable) throw error;
    };
    auto mark = [&](mpd_connection* to) {
        const auto next = watch.newMark();
        // Once the watch has given maximumMarks marks, no mark is sent and this stays empty, so
        // whether that list ran cannot be told.
        added.unansweredMark = next.value_or("");
        return next && mpd_send_send_message(to, watch.channel().c_str(), next->c_str());
    };
    MPDCommandBatch::sendEach(connection, uris_.size(), send, refused, receive, mark);
}

MusicPlayerError MPDQueueAddition::nothingToPlay() const {
    // Example: an empty playlist gives the second message, and a three-song playlist whose songs
    // MPD all refused gives the third.
    if (!fromPlaylist_) return MusicPlayerError(MPD_SERVER_ERROR_NO_EXIST, "No such song");
    if (uris_.empty()) return MusicPlayerError(MPD_SERVER_ERROR_NO_EXIST, "Playlist is empty");
    return MusicPlayerError(MPD_SERVER_ERROR_NO_EXIST, "None of the playlist's songs is in the music library");
}

}  // namespace brimlet
