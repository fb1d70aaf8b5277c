/*
 * Builds a CalendarFileVersion from a stat result and the bytes read, and compares two versions by
 * file identity and times alone. Each time stamp becomes one nanosecond count. The bytes become a
 * std::hash digest, which isSameFileAs ignores, so holds() can test a path using empty bytes.
 */
#include "Platform/Calendar/CalendarFileVersion.h"

#include <functional>

namespace brimlet {
namespace {

std::uint64_t versionNanoseconds(const struct timespec& time) {
    // For example, tv_sec 2 and tv_nsec 5 give 2000000005; unsigned arithmetic wraps instead of
    // overflowing.
    return static_cast<std::uint64_t>(time.tv_sec) * 1'000'000'000u + static_cast<std::uint64_t>(time.tv_nsec);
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

// The digest is left out, so a version built from a stat result alone can match one built from the
// bytes read.
bool CalendarFileVersion::isSameFileAs(const CalendarFileVersion& other) const {
    return device == other.device && inode == other.inode && size == other.size && modified == other.modified &&
           changed == other.changed;
}

}  // namespace brimlet
