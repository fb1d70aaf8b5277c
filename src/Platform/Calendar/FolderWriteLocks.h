#pragma once

#include <filesystem>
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

private:
    std::mutex& lockFor(const std::filesystem::path& folder);

    std::mutex mutex_;
    std::map<std::filesystem::path, std::unique_ptr<std::mutex>> locks_;
};

}  // namespace brimlet
