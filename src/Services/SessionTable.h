#pragma once

#include <chrono>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "Services/SessionContext.h"

namespace brimlet {

// The open sessions by id, shared by every network thread. The lock is held
// only for one lookup or change, never across an await.
class SessionTable {
public:
    using Entry = std::pair<std::string, std::shared_ptr<SessionContext>>;

    // The session under `id`, marked as used now; nullptr when there is none.
    std::shared_ptr<SessionContext> find(const std::string& id) const;
    // Stores a session; answers the number of sessions afterwards.
    std::size_t insert(const std::string& id, std::shared_ptr<SessionContext> session);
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

private:
    mutable std::mutex mutex_;
    std::map<std::string, std::shared_ptr<SessionContext>> sessions_;
};

}  // namespace brimlet
