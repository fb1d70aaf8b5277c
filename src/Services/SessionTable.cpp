/*
 * Keeps sessions by id in a map plus a recency list, most recent at the front, and each map slot
 * holds its list iterator so both can be updated without searching. Every public call takes the
 * table's mutex. Lookups move a session to the front. insert evicts least recently used idle
 * sessions while the table is full. The removal calls hand back the removed entries so the caller
 * can end them outside the lock.
 */
#include "Services/SessionTable.h"

namespace brimlet {

SessionTable::SessionTable(std::size_t capacity) : capacity_(capacity) {}

std::shared_ptr<SessionContext> SessionTable::lookUp(const std::string& id) {
    auto it = sessions_.find(id);
    if (it == sessions_.end()) return nullptr;
    // splice relinks the node without invalidating the iterator stored in the slot.
    recency_.splice(recency_.begin(), recency_, it->second.recency);
    return it->second.session;
}

std::shared_ptr<SessionContext> SessionTable::find(const std::string& id) {
    std::shared_ptr<SessionContext> session;
    {
        std::lock_guard lock(mutex_);
        session = lookUp(id);
    }
    // touch takes the session's own lock after the table's lock has been released.
    if (session) session->touch();
    return session;
}

std::shared_ptr<SessionContext> SessionTable::findInUse(const std::string& id) {
    std::lock_guard lock(mutex_);
    auto session = lookUp(id);
    // The use is marked under the table's lock, so removeIdle or an eviction cannot drop the
    // session between the lookup and beginUse; the caller must later call endUse.
    if (session) session->beginUse();
    return session;
}

SessionTable::Insertion SessionTable::insert(const std::string& id, std::shared_ptr<SessionContext> session) {
    std::lock_guard lock(mutex_);
    Insertion insertion{0, {}};
    // An existing entry with the same id is replaced, not duplicated.
    if (auto existing = sessions_.find(id); existing != sessions_.end()) erase(existing);
    // When every session is busy, nothing is evicted and the table grows past capacity; with
    // capacity 2 and two busy sessions, a third insert leaves 3.
    while (sessions_.size() >= capacity_ && removeLeastRecentlyUsedIdle(insertion.removed)) {
    }
    recency_.push_front(id);
    sessions_.emplace(id, Slot{std::move(session), recency_.begin()});
    insertion.count = sessions_.size();
    return insertion;
}

// Looks from the least recently used end; a busy session met on the way is
// in use, so it moves to the front, and each session is looked at once.
bool SessionTable::removeLeastRecentlyUsedIdle(std::vector<Entry>& removed) {
    for (std::size_t looked = 0; looked < recency_.size(); ++looked) {
        auto slot = sessions_.find(recency_.back());
        // A busy session is rotated to the front, so the next pass sees the next older entry.
        if (slot->second.session->isBusy()) {
            recency_.splice(recency_.begin(), recency_, std::prev(recency_.end()));
            continue;
        }
        removed.emplace_back(slot->first, slot->second.session);
        erase(slot);
        return true;
    }
    return false;
}

// The list node is erased before the map slot, because the slot holds the list iterator.
SessionTable::Slots::iterator SessionTable::erase(Slots::iterator slot) {
    recency_.erase(slot->second.recency);
    return sessions_.erase(slot);
}

std::shared_ptr<SessionContext> SessionTable::remove(const std::string& id) {
    std::lock_guard lock(mutex_);
    auto it = sessions_.find(id);
    if (it == sessions_.end()) return nullptr;
    auto session = std::move(it->second.session);
    erase(it);
    return session;
}

std::vector<SessionTable::Entry> SessionTable::removeAll() {
    std::lock_guard lock(mutex_);
    std::vector<Entry> removed;
    removed.reserve(sessions_.size());
    // Sessions are moved out of their slots before the map and list are cleared.
    for (auto& [id, slot] : sessions_) removed.emplace_back(id, std::move(slot.session));
    sessions_.clear();
    recency_.clear();
    return removed;
}

std::vector<SessionTable::Entry> SessionTable::removeIdle(SessionContext::Clock::time_point cutoff) {
    std::lock_guard lock(mutex_);
    std::vector<Entry> removed;
    for (auto it = sessions_.begin(); it != sessions_.end();) {
        // A busy session stays whatever its age, because isIdleSince is false while it is busy.
        if (!it->second.session->isIdleSince(cutoff)) {
            ++it;
            continue;
        }
        removed.emplace_back(it->first, it->second.session);
        it = erase(it);
    }
    return removed;
}

std::vector<SessionTable::Entry> SessionTable::entries() const {
    std::lock_guard lock(mutex_);
    std::vector<Entry> all;
    all.reserve(sessions_.size());
    // The copies are made under the lock; the sessions may change once it is released.
    for (const auto& [id, slot] : sessions_) all.emplace_back(id, slot.session);
    return all;
}

std::size_t SessionTable::size() const {
    std::lock_guard lock(mutex_);
    return sessions_.size();
}

}  // namespace brimlet
