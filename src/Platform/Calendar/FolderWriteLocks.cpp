/*
 * Hands out one mutex per normalized folder path, made on first use under a guard, and takes a
 * batch of them in sorted order, reporting to the observer before blocking.
 */
#include "Platform/Calendar/FolderWriteLocks.h"

#include <algorithm>

namespace brimlet {

std::mutex& FolderWriteLocks::lockFor(const std::filesystem::path& folder) {
    std::lock_guard guard(mutex_);
    auto& lock = locks_[folder.lexically_normal()];
    if (!lock) lock = std::make_unique<std::mutex>();
    return *lock;
}

FolderWriteLocks::Held FolderWriteLocks::lock(std::vector<std::filesystem::path> folders) {
    for (auto& folder : folders) folder = folder.lexically_normal();
    // Sorting and removing duplicates give every caller one order, so no two callers deadlock, and
    // no folder is locked twice.
    std::sort(folders.begin(), folders.end());
    folders.erase(std::unique(folders.begin(), folders.end()), folders.end());
    Held held;
    for (const auto& folder : folders) {
        // Trying first means the observer hears only of real waits.
        std::unique_lock lock(lockFor(folder), std::try_to_lock);
        if (!lock.owns_lock()) {
            if (waitObserver_) waitObserver_(folder);
            lock.lock();
        }
        held.push_back(std::move(lock));
    }
    return held;
}

}  // namespace brimlet
