#pragma once

#include <chrono>
#include <cstddef>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "Services/SessionContext.h"

namespace brimlet {

// The open sessions by id, shared by every network thread, with the order in
// which they were last used. The table holds at most `capacity` sessions:
// storing one more first takes out the least recently used session that is
// not busy (no event stream, no request being handled); busy sessions are
// never taken out for room, and the table grows past its capacity only when
// every session is busy. Each operation costs O(log n), not a walk of the
// table. The lock is held only for one lookup or change, never across an
// await.
class SessionTable {
public:
    using Entry = std::pair<std::string, std::shared_ptr<SessionContext>>;
    // Far more sessions than the clients of one person open; a client that
    // opens a session with every request cannot grow the table further.
    static constexpr std::size_t defaultCapacity = 10000;

    struct Insertion {
        std::size_t count;           // sessions afterwards
        std::vector<Entry> removed;  // taken out to make room
    };

    explicit SessionTable(std::size_t capacity = defaultCapacity);

    // The session under `id`, marked as used now; nullptr when there is none.
    std::shared_ptr<SessionContext> find(const std::string& id);
    // As find, and the session is in use (beginUse) before the table lets go
    // of it, so that no other thread can take it out for room meanwhile.
    std::shared_ptr<SessionContext> findInUse(const std::string& id);
    // Stores a session as the most recently used, making room first.
    Insertion insert(const std::string& id, std::shared_ptr<SessionContext> session);
    // Takes the session under `id` out; nullptr when there is none.
    std::shared_ptr<SessionContext> remove(const std::string& id);
    // Takes every session out, in id order.
    std::vector<Entry> removeAll();
    // Takes out the sessions that have been idle since `cutoff` (no event
    // stream, no request being answered, not used since), in id order.
    std::vector<Entry> removeIdle(SessionContext::Clock::time_point cutoff);
    // Every session as it stands now, in id order.
    std::vector<Entry> entries() const;
    std::size_t size() const;
    std::size_t capacity() const { return capacity_; }

private:
    using Recency = std::list<std::string>;  // most recently used first
    struct Slot {
        std::shared_ptr<SessionContext> session;
        Recency::iterator recency;
    };
    using Slots = std::map<std::string, Slot>;

    // Each with the lock held.
    std::shared_ptr<SessionContext> lookUp(const std::string& id);
    Slots::iterator erase(Slots::iterator slot);
    bool removeLeastRecentlyUsedIdle(std::vector<Entry>& removed);

    const std::size_t capacity_;
    mutable std::mutex mutex_;
    Slots sessions_;
    Recency recency_;
};

}  // namespace brimlet
