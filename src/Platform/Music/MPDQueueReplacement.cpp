#include "Platform/Music/MPDQueueReplacement.h"

#include <mpd/client.h>

#include <algorithm>
#include <string>

#include "Platform/Music/MPDAllowedCommands.h"
#include "Platform/Music/MPDCommandBatch.h"
#include "Platform/Music/MPDCommandText.h"
#include "Platform/Music/MPDConnection.h"
#include "Platform/Music/MusicPlayerError.h"

namespace brimlet {
namespace {

// Takes the entries off by their ids; one already gone (consumed meanwhile)
// is passed over.
void deleteQueueEntries(const MPDConnection& connection, const std::vector<unsigned>& ids) {
    MPDCommandBatch::sendEach(
        connection, ids.size(), [&](mpd_connection* to, std::size_t item) { return mpd_send_delete_id(to, ids[item]); },
        [](std::size_t, const MusicPlayerError& error) {
            if (error.code() != MPD_SERVER_ERROR_NO_EXIST) throw error;
        });
}

// MPD opens a song only to play it, or to read its tags from the file: a song
// its database still lists whose file is gone fails here, before anything
// changed. A stream is opened only to play it.
void requireOpens(const MPDConnection& connection, const std::string& uri) {
    if (uri.find("://") != std::string::npos) return;
    mpd_connection* c = connection.get();
    connection.check(mpd_send_read_comments(c, MPDCommandText::checked(uri)));
    while (mpd_pair* pair = mpd_recv_pair(c)) mpd_return_pair(c, pair);
    try {
        connection.finishResponse();
    } catch (const MusicPlayerError& refused) {
        if (!connection.usable()) throw;
        throw MusicPlayerError(refused.code(), "MPD cannot open the song \"" + uri + "\": " + refused.localizedDescription());
    }
}

}  // namespace

void MPDQueueReplacement::replace(const MPDConnection& connection, const MPDQueueAddition& addition, Start start) {
    MPDAllowedCommands::require(connection, {"status", "playlistinfo", "addid", "deleteid", "playid", "seekid", "pause",
                                             "stop", "clear", "readcomments", "subscribe", "sendmessage",
                                             "readmessages"});
    MPDQueueReplacement(connection, addition, start).run();
}

MPDQueueReplacement::MPDQueueReplacement(const MPDConnection& connection, const MPDQueueAddition& addition, Start start)
    : connection_(connection), addition_(addition), start_(start), watch_(connection), old_(connection) {}

void MPDQueueReplacement::run() {
    try {
        append(connection_);
        start(connection_);
    } catch (const MusicPlayerError& failure) {
        undo(failure);
        return;
    }
    takeOffOldEntries();
}

void MPDQueueReplacement::append(const MPDConnection& connection) {
    addition_.append(connection, watch_, added_);
    if (added_.ids.empty()) throw addition_.nothingToPlay();
}

void MPDQueueReplacement::start(const MPDConnection& connection) {
    if (start_ == Start::stopped) {
        // The player stops as a cleared queue would leave it.
        if (old_.ids().empty()) return;
        moved_ = old_.place();
        connection.check(mpd_run_stop(connection.get()));
        return;
    }
    requireOpens(connection, added_.uris.front());
    // Where playback was when the call began, until the start itself reads it.
    moved_ = old_.place();
    MPDPlaybackPlace::startEntry(connection, added_.ids.front(), moved_);
}

// Puts playback back and takes off the entries this call added; raises
// `failure` unless the queue was then replaced by clearing it first.
void MPDQueueReplacement::undo(const MusicPlayerError& failure) {
    std::optional<MPDConnection> fresh;
    if (!connection_.usable()) {
        try {
            fresh.emplace(connection_.reopened());
        } catch (const MusicPlayerError&) {
            throw leftAsIs(failure, "MPD could not be reached again to undo the change");
        }
        if (!watch_.sameServer())
            throw leftAsIs(failure, "the connection to MPD was lost and MPD may have restarted, so nothing in its queue "
                                    "was taken off");
    }
    const MPDConnection& live = fresh ? *fresh : connection_;
    // Asked before the queue is read, so that a list MPD ran is in it.
    const std::optional<bool> lostListRan = unansweredListRan();
    bool someUnknown = false;
    std::size_t fullLength = 0;
    try {
        if (moved_) moved_->restore(live);
        const MPDQueueSnapshot now(live);
        fullLength = now.ids().size();
        deleteQueueEntries(live, entriesAdded(now, lostListRan, someUnknown));
    } catch (const MusicPlayerError& second) {
        throw leftAsIs(failure, "undoing the change failed too (" + second.localizedDescription() + ")");
    }
    if (someUnknown)
        throw MusicPlayerError(failure.code(),
                               failure.localizedDescription() +
                                   "; MPD's answer to adding some of the songs was lost, and whether MPD added them "
                                   "could not be told apart from songs another client added, so none of those was "
                                   "taken off: the queue may hold songs this call added");
    const bool fitsAlone = failure.code() == MPD_SERVER_ERROR_PLAYLIST_MAX && !old_.ids().empty() &&
                           addition_.length() <= fullLength;
    if (!fitsAlone) throw failure;
    replaceByClearing(live);
}

// Whether MPD ran the command list of adds whose answer was lost (its mark
// reached the watch); true when no answer was lost, none when that cannot be
// told.
std::optional<bool> MPDQueueReplacement::unansweredListRan() {
    if (added_.unanswered.empty()) return true;
    if (added_.unansweredMark.empty()) return std::nullopt;
    return watch_.received(added_.unansweredMark);
}

// The entries this call added: those MPD named, and, when MPD ran the command
// list whose answer was lost (`lostListRan`), those of that list, found as the
// one run of entries that neither were there before nor were named, holding
// that list's songs in order (a prefix of them, when MPD refused one).
// `someUnknown` tells that whether MPD ran that list cannot be told, or that
// more than one such run stands (another client queued the same songs), so
// none is taken.
std::vector<unsigned> MPDQueueReplacement::entriesAdded(const MPDQueueSnapshot& now, std::optional<bool> lostListRan,
                                                        bool& someUnknown) const {
    std::vector<unsigned> ids = added_.ids;
    const auto& lost = added_.unanswered;
    if (lost.empty() || lostListRan == false) return ids;
    if (!lostListRan) {
        someUnknown = true;
        return ids;
    }
    auto unclaimed = [&](std::size_t position) {
        unsigned id = now.ids()[position];
        return !old_.holds(id) && std::find(added_.ids.begin(), added_.ids.end(), id) == added_.ids.end();
    };
    std::vector<std::vector<unsigned>> runs;
    const std::size_t length = now.ids().size();
    for (std::size_t position = 0; position < length; ++position) {
        std::vector<unsigned> run;
        while (position + run.size() < length && run.size() < lost.size() && unclaimed(position + run.size()) &&
               now.uris()[position + run.size()] == lost[run.size()])
            run.push_back(now.ids()[position + run.size()]);
        if (run.empty()) continue;
        position += run.size() - 1;
        runs.push_back(std::move(run));
    }
    if (runs.size() == 1) ids.insert(ids.end(), runs.front().begin(), runs.front().end());
    someUnknown = runs.size() > 1;
    return ids;
}

// Clears the queue and puts the songs in; when that fails, the old queue is
// put back and the failure raised.
void MPDQueueReplacement::replaceByClearing(const MPDConnection& connection) {
    try {
        connection.check(mpd_run_clear(connection.get()));
        added_ = {};
        moved_.reset();
        append(connection);
        start(connection);
    } catch (const MusicPlayerError&) {
        try {
            if (connection.usable()) {
                old_.putBack(connection);
            } else {
                MPDConnection live = connection.reopened();
                if (watch_.sameServer()) old_.putBack(live);
            }
        } catch (const MusicPlayerError&) {
            // Nothing more can be done for the queue; the failure that sent
            // it back is the one to answer.
        }
        throw;
    }
}

// The new songs are in (and the first plays): the old entries go, over a new
// connection should this one fail on the way.
void MPDQueueReplacement::takeOffOldEntries() {
    // An old entry that another client deleted meanwhile leaves its id free;
    // should MPD have given it to a new entry, that entry stays.
    std::vector<unsigned> oldIDs;
    for (unsigned id : old_.ids())
        if (std::find(added_.ids.begin(), added_.ids.end(), id) == added_.ids.end()) oldIDs.push_back(id);
    const std::string done = start_ == Start::playing ? "The new songs play" : "The new songs are queued";
    auto notAllTakenOff = [&](const MusicPlayerError& error, const std::string& why) {
        return MusicPlayerError(error.code(), done + ", but the old queue's entries could not all be taken off (" + why +
                                                  "): " + error.localizedDescription());
    };
    std::optional<MusicPlayerError> lost;
    try {
        deleteQueueEntries(connection_, oldIDs);
        return;
    } catch (const MusicPlayerError& error) {
        if (connection_.usable()) throw notAllTakenOff(error, "MPD refused");
        lost = error;
    }
    std::optional<MPDConnection> live;
    try {
        live.emplace(connection_.reopened());
    } catch (const MusicPlayerError& error) {
        throw notAllTakenOff(error, "MPD could not be reached again");
    }
    if (!watch_.sameServer()) throw notAllTakenOff(*lost, "MPD may have restarted");
    try {
        deleteQueueEntries(*live, oldIDs);
    } catch (const MusicPlayerError& error) {
        throw notAllTakenOff(error, "the connection failed twice");
    }
}

MusicPlayerError MPDQueueReplacement::leftAsIs(const MusicPlayerError& failure, const std::string& what) const {
    std::string holds = moved_ ? "the queue may hold songs this call added, and playback may have moved to them"
                               : "the queue may hold songs this call added";
    return MusicPlayerError(failure.code(), failure.localizedDescription() + "; " + what + ": " + holds);
}

}  // namespace brimlet
