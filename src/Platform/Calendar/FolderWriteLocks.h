#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

namespace brimlet {

// One lock per collection folder: writes to one collection run one at a time
// while writes to other collections and all reads go on. Safe to use from any
// thread.
class FolderWriteLocks {
public:
    using Held = std::vector<std::unique_lock<std::mutex>>;

    // Takes the locks of the folders (each once, always in the same order, so
    // two writers never wait on each other) and holds them until the result
    // is destroyed.
    Held lock(std::vector<std::filesystem::path> folders);

    // Called, when set, with a folder whose lock another writer holds, just
    // before this writer waits for it: a seam for tests that order a scene
    // by the moment one writer waits for another. Set it before the locks
    // are used.
    void setWaitObserver(std::function<void(const std::filesystem::path&)> observer) {
        waitObserver_ = std::move(observer);
    }

private:
    std::mutex& lockFor(const std::filesystem::path& folder);

    std::mutex mutex_;
    std::map<std::filesystem::path, std::unique_ptr<std::mutex>> locks_;
    std::function<void(const std::filesystem::path&)> waitObserver_;
};

}  // namespace brimlet
