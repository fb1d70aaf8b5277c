#include "Platform/Foundation/LockedTemporary.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <system_error>
#include <vector>

namespace brimlet {
namespace {

// A cleaner may take a new entry in the moment between its making and its
// locking; each such loss costs one more try.
constexpr int attempts = 100;
constexpr std::size_t randomLength = 6;

bool isRandomLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

bool isTemporaryName(std::string_view name, std::string_view prefix) {
    if (name.size() != prefix.size() + randomLength || name.substr(0, prefix.size()) != prefix) return false;
    const auto random = name.substr(prefix.size());
    return std::all_of(random.begin(), random.end(), isRandomLetter);
}

// Whether `name` in the folder open as `folder` (AT_FDCWD for a path) still
// names the entry open as `descriptor`.
bool namesOpenEntry(int folder, const char* name, int descriptor) {
    struct stat open {};
    struct stat named {};
    if (::fstat(descriptor, &open) != 0 || ::fstatat(folder, name, &named, AT_SYMLINK_NOFOLLOW) != 0) return false;
    return open.st_dev == named.st_dev && open.st_ino == named.st_ino;
}

bool lockWithoutWaiting(int descriptor) { return ::flock(descriptor, LOCK_EX | LOCK_NB) == 0; }

std::runtime_error failure(const std::string& pattern) {
    return std::runtime_error("Cannot create " + pattern + ": " + std::strerror(errno));
}

// Makes the entry; answers its descriptor, or -1 with errno set. `taken`
// tells a folder a cleaner removed before it could be opened.
int make(std::vector<char>& name, LockedTemporary::Kind kind, bool& taken) {
    taken = false;
    if (kind == LockedTemporary::Kind::file) return ::mkostemp(name.data(), O_CLOEXEC);
    if (::mkdtemp(name.data()) == nullptr) return -1;
    const int descriptor = ::open(name.data(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (descriptor < 0) {
        const int error = errno;
        taken = error == ENOENT;
        if (!taken) ::rmdir(name.data());
        errno = error;
    }
    return descriptor;
}

bool isOfKind(int descriptor, LockedTemporary::Kind kind) {
    struct stat status {};
    if (::fstat(descriptor, &status) != 0) return false;
    return kind == LockedTemporary::Kind::file ? S_ISREG(status.st_mode) : S_ISDIR(status.st_mode);
}

void removeEntry(int descriptor, const std::filesystem::path& folder, const char* name, LockedTemporary::Kind kind) {
    if (kind == LockedTemporary::Kind::file) {
        ::unlinkat(descriptor, name, 0);
    } else {
        std::error_code ignored;
        std::filesystem::remove_all(folder / name, ignored);
    }
}

// Removes the entry `name` of the folder (open as `descriptor`) when it is of
// that kind and nobody holds it.
void removeIfAbandoned(int descriptor, const std::filesystem::path& folder, const char* name,
                       LockedTemporary::Kind kind) {
    const int entry = ::openat(descriptor, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (entry < 0) return;
    // Held by nobody, and the name is still the entry locked.
    if (isOfKind(entry, kind) && lockWithoutWaiting(entry) && namesOpenEntry(descriptor, name, entry))
        removeEntry(descriptor, folder, name, kind);
    ::close(entry);
}

}  // namespace

LockedTemporary::LockedTemporary(const std::string& prefix, Kind kind) {
    const std::string pattern = prefix + std::string(randomLength, 'X');
    for (int attempt = 0; attempt < attempts; ++attempt) {
        std::vector<char> name(pattern.begin(), pattern.end());
        name.push_back('\0');
        bool taken = false;
        const int descriptor = make(name, kind, taken);
        if (descriptor < 0) {
            if (taken) continue;
            throw failure(pattern);
        }
        // Locked and still ours: a cleaner that took it first holds the lock
        // or has already removed the name.
        if (lockWithoutWaiting(descriptor) && namesOpenEntry(AT_FDCWD, name.data(), descriptor)) {
            path_ = name.data();
            descriptor_ = descriptor;
            return;
        }
        ::close(descriptor);
    }
    errno = EAGAIN;
    throw failure(pattern);
}

LockedTemporary::~LockedTemporary() { ::close(descriptor_); }

// Read with readdir: a directory iterator takes twice as long, and every
// write of a calendar item lists the item's folder (some 2 ms for 10,000 items).
void LockedTemporary::removeAbandoned(const std::filesystem::path& folder, std::string_view prefix, Kind kind) {
    DIR* listing = ::opendir(folder.c_str());
    if (listing == nullptr) return;
    const int descriptor = ::dirfd(listing);
    while (const dirent* entry = ::readdir(listing))
        if (isTemporaryName(entry->d_name, prefix)) removeIfAbandoned(descriptor, folder, entry->d_name, kind);
    ::closedir(listing);
}

}  // namespace brimlet
