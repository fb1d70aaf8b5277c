#include "Services/SessionTable.h"

namespace brimlet {

std::shared_ptr<SessionContext> SessionTable::find(const std::string& id) const {
    std::shared_ptr<SessionContext> session;
    {
        std::lock_guard lock(mutex_);
        auto it = sessions_.find(id);
        if (it == sessions_.end()) return nullptr;
        session = it->second;
    }
    session->touch();
    return session;
}

std::size_t SessionTable::insert(const std::string& id, std::shared_ptr<SessionContext> session) {
    std::lock_guard lock(mutex_);
    sessions_[id] = std::move(session);
    return sessions_.size();
}

std::shared_ptr<SessionContext> SessionTable::remove(const std::string& id) {
    std::lock_guard lock(mutex_);
    auto it = sessions_.find(id);
    if (it == sessions_.end()) return nullptr;
    auto session = std::move(it->second);
    sessions_.erase(it);
    return session;
}

std::vector<SessionTable::Entry> SessionTable::removeAll() {
    std::lock_guard lock(mutex_);
    std::vector<Entry> removed(sessions_.begin(), sessions_.end());
    sessions_.clear();
    return removed;
}

std::vector<SessionTable::Entry> SessionTable::removeIdle(SessionContext::Clock::time_point cutoff) {
    std::lock_guard lock(mutex_);
    std::vector<Entry> removed;
    for (auto it = sessions_.begin(); it != sessions_.end();) {
        if (!it->second->isIdleSince(cutoff)) {
            ++it;
            continue;
        }
        removed.emplace_back(*it);
        it = sessions_.erase(it);
    }
    return removed;
}

std::vector<SessionTable::Entry> SessionTable::entries() const {
    std::lock_guard lock(mutex_);
    return {sessions_.begin(), sessions_.end()};
}

std::size_t SessionTable::size() const {
    std::lock_guard lock(mutex_);
    return sessions_.size();
}

}  // namespace brimlet
