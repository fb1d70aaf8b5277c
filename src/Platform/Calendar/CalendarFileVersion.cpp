#include "Platform/Calendar/CalendarFileVersion.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <functional>
#include <string>

namespace brimlet {
namespace {

std::uint64_t versionNanoseconds(const struct timespec& time) {
    return static_cast<std::uint64_t>(time.tv_sec) * 1'000'000'000u + static_cast<std::uint64_t>(time.tv_nsec);
}

// Reads `size` bytes from the start of an open file; false when it holds
// fewer or cannot be read.
bool readExactly(int descriptor, std::string& bytes, std::size_t size) {
    bytes.resize(size);
    std::size_t done = 0;
    while (done < size) {
        ssize_t count = ::pread(descriptor, bytes.data() + done, size - done, static_cast<off_t>(done));
        if (count < 0 && errno == EINTR) continue;
        if (count <= 0) return false;
        done += static_cast<std::size_t>(count);
    }
    return true;
}

}  // namespace

CalendarFileVersion CalendarFileVersion::of(const struct stat& status, std::string_view bytes) {
    return CalendarFileVersion{static_cast<std::uint64_t>(status.st_dev),
                               static_cast<std::uint64_t>(status.st_ino),
                               static_cast<std::uint64_t>(status.st_size),
                               versionNanoseconds(status.st_mtim),
                               versionNanoseconds(status.st_ctim),
                               std::hash<std::string_view>{}(bytes)};
}

bool CalendarFileVersion::isCurrent(const std::filesystem::path& path) const {
    int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (descriptor < 0) return false;
    struct stat status {};
    std::string bytes;
    bool same = ::fstat(descriptor, &status) == 0 && S_ISREG(status.st_mode) &&
                static_cast<std::uint64_t>(status.st_size) == size &&
                readExactly(descriptor, bytes, static_cast<std::size_t>(size)) && of(status, bytes) == *this;
    ::close(descriptor);
    return same;
}

}  // namespace brimlet
