/*
 * Counts overlapping uses of the Messages application under one mutex and remembers whether any
 * user owes a quit. The owed quit runs only when the last user leaves, so one call's quit cannot
 * cut off another call's send.
 */
#include "Tools/Messages/MessagesAppUse.h"

namespace brimlet {

void MessagesAppUse::run(const std::function<bool()>& work, const std::function<void()>& quit) {
    enter();
    bool owesQuit = false;
    try {
        owesQuit = work();
    } catch (...) {
        leave(false, quit);
        throw;
    }
    leave(owesQuit, quit);
}

// Waits while a quit runs: it holds the lock.
void MessagesAppUse::enter() {
    std::lock_guard lock(mutex_);
    ++users_;
}

void MessagesAppUse::leave(bool owesQuit, const std::function<void()>& quit) {
    std::lock_guard lock(mutex_);
    --users_;
    quitOwed_ = quitOwed_ || owesQuit;
    if (users_ > 0 || !quitOwed_) return;
    quitOwed_ = false;
    quit();
}

}  // namespace brimlet
