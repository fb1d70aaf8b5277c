#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace brimlet {

// A temporary file or folder made next to what it is for, named by a prefix
// and six random letters or digits, and held under an exclusive flock for as
// long as this object lives. Work killed part-way (kill -9, a crash, a power
// cut) leaves such entries behind, unlocked: `removeAbandoned` removes those
// of one prefix, and never one that a living object holds, in this process or
// in another.
class LockedTemporary {
public:
    enum class Kind { file, folder };

    // Makes "<prefix>XXXXXX" (a file of mode 0600 opened for reading and
    // writing, or an empty folder) and locks it. Throws std::runtime_error
    // when it cannot be made.
    LockedTemporary(const std::string& prefix, Kind kind);
    ~LockedTemporary();
    LockedTemporary(const LockedTemporary&) = delete;
    LockedTemporary& operator=(const LockedTemporary&) = delete;

    const std::string& path() const { return path_; }
    // The file itself (read-write) or the folder; closed, and the lock
    // released, when this object ends.
    int descriptor() const { return descriptor_; }

    // Removes each entry of `folder` of that kind named `prefix` and six
    // letters or digits that nobody holds locked (a folder with its contents).
    // Entries of other names or kinds, links and entries still held are left
    // alone. Never throws; what cannot be removed stays.
    static void removeAbandoned(const std::filesystem::path& folder, std::string_view prefix, Kind kind);

private:
    std::string path_;
    int descriptor_ = -1;
};

}  // namespace brimlet
