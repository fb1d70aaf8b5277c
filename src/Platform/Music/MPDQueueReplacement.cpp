#include "Platform/Music/MPDQueueReplacement.h"

#include <mpd/client.h>

#include <optional>

#include "Platform/Music/MPDCommandBatch.h"
#include "Platform/Music/MPDConnection.h"
#include "Platform/Music/MPDQueueAddition.h"
#include "Platform/Music/MPDQueueSnapshot.h"
#include "Platform/Music/MusicPlayerError.h"

namespace brimlet {
namespace {

// Takes the entries off by their ids; one already gone (consumed meanwhile)
// is passed over.
void deleteEntries(const MPDConnection& connection, const std::vector<unsigned>& ids) {
    MPDCommandBatch::sendEach(
        connection, ids.size(), [&](mpd_connection* to, std::size_t item) { return mpd_send_delete_id(to, ids[item]); },
        [](std::size_t, const MusicPlayerError& error) {
            if (error.code() != MPD_SERVER_ERROR_NO_EXIST) throw error;
        });
}

// The entries of `now` that were (or, with `wereThere` false, were not)
// there when `old` was taken.
std::vector<unsigned> entriesOf(const MPDQueueSnapshot& now, const MPDQueueSnapshot& old, bool wereThere) {
    std::vector<unsigned> ids;
    for (unsigned id : now.ids())
        if (old.holds(id) == wereThere) ids.push_back(id);
    return ids;
}

// Clears the queue and appends the songs; when that fails, the old queue is
// put back and the failure raised.
void clearAndAppend(const MPDConnection& connection, const MPDQueueAddition& addition) {
    const MPDQueueSnapshot old(connection);
    try {
        connection.check(mpd_run_clear(connection.get()));
        addition.append(connection);
        if (MPDQueueSnapshot(connection).ids().empty()) throw addition.nothingToPlay(connection);
    } catch (const MusicPlayerError&) {
        try {
            if (connection.usable()) old.putBack(connection);
            else old.putBack(connection.reopened());
        } catch (const MusicPlayerError&) {
            // Nothing more can be done for the queue; the failure that sent
            // it back is the one to answer.
        }
        throw;
    }
}

// After the append failed: the entries it added go again; then, when only
// the old entries kept the songs from fitting, the queue is replaced by
// clearing it first. Raises `failure` unless that replacement succeeds.
void recover(const MPDConnection& connection, const MPDQueueSnapshot& old, const MPDQueueAddition& addition,
             const MusicPlayerError& failure) {
    bool fitsAlone = false;
    std::optional<MPDConnection> fresh;
    try {
        if (!connection.usable()) fresh.emplace(connection.reopened());
        const MPDConnection& live = fresh ? *fresh : connection;
        const MPDQueueSnapshot now(live);
        deleteEntries(live, entriesOf(now, old, false));
        fitsAlone = failure.code() == MPD_SERVER_ERROR_PLAYLIST_MAX && !old.ids().empty() &&
                    addition.length(live) <= now.ids().size();
    } catch (const MusicPlayerError&) {
        throw failure;
    }
    if (!fitsAlone) throw failure;
    clearAndAppend(fresh ? *fresh : connection, addition);
}

void replace(const MPDConnection& connection, const MPDQueueAddition& addition) {
    const MPDQueueSnapshot old(connection);
    try {
        addition.append(connection);
        if (entriesOf(MPDQueueSnapshot(connection), old, false).empty()) throw addition.nothingToPlay(connection);
        // The player stops as a cleared queue would leave it.
        if (!old.ids().empty()) connection.check(mpd_run_stop(connection.get()));
    } catch (const MusicPlayerError& failure) {
        recover(connection, old, addition, failure);
        return;
    }
    // Every new song is in: the old entries go, over a new connection should
    // this one fail on the way.
    try {
        deleteEntries(connection, entriesOf(MPDQueueSnapshot(connection), old, true));
    } catch (const MusicPlayerError&) {
        if (connection.usable()) throw;
        MPDConnection live = connection.reopened();
        deleteEntries(live, entriesOf(MPDQueueSnapshot(live), old, true));
    }
}

}  // namespace

void MPDQueueReplacement::withSongs(const MPDConnection& connection, const std::vector<std::string>& uris) {
    replace(connection, MPDQueueAddition::songs(uris));
}

void MPDQueueReplacement::withPlaylist(const MPDConnection& connection, const std::string& name) {
    replace(connection, MPDQueueAddition::playlist(name));
}

}  // namespace brimlet
