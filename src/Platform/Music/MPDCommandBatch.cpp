/*
 * Sends one command per item in command lists of at most listSize, each list optionally headed by
 * a lead command. It reads each list's answers in order. When the server refuses a command, the
 * refused item is reported through `refused`, and sending resumes with the item after it. The
 * server dropped the rest of that list, so those items go out again in the next list.
 */
#include "Platform/Music/MPDCommandBatch.h"

#include <mpd/client.h>

#include <algorithm>

#include "Platform/Music/MPDConnection.h"
#include "Platform/Music/MusicPlayerError.h"

namespace brimlet {

void MPDCommandBatch::sendEach(const MPDConnection& connection, std::size_t count, const Send& send,
                               const Refused& refused, const Receive& receive, const Lead& lead) {
    mpd_connection* c = connection.get();
    std::size_t next = 0;
    while (next < count) {
        // Example: count 1200 gives lists for items 0–511, 512–1023 and 1024–1199 when nothing is
        // refused.
        const std::size_t end = std::min(count, next + listSize);
        connection.check(mpd_command_list_begin(c, false));
        const bool led = lead && lead(c);
        // Raises any failure that the lead's send left pending on the connection, since lead
        // answers only whether it sent.
        connection.check(true);
        for (std::size_t item = next; item < end; ++item) connection.check(send(c, item));
        connection.check(mpd_command_list_end(c));
        if (receive)
            for (std::size_t item = next; item < end && receive(c, item); ++item) {
            }
        try {
            connection.finishResponse();
            next = end;
        } catch (const MusicPlayerError& error) {
            const std::size_t refusedAt = connection.refusedCommand();
            // A failed connection, or a refusal of the list's head or of no
            // command of the list.
            if (!connection.usable() || (led && refusedAt == 0)) throw;
            // The refusal position counts the lead as position 0: with a lead, next 512 and
            // refusedAt 3, the refused item is 514.
            const std::size_t item = next + refusedAt - (led ? 1 : 0);
            // A position past the items just sent cannot be matched to an item, so the refusal is
            // raised as it is.
            if (item >= end) throw;
            refused(item, error);
            next = item + 1;
        }
    }
}

}  // namespace brimlet
