#pragma once

#include <sys/stat.h>

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace brimlet {

// Which version of an item file the store read: the file itself (device and
// inode), its size, its modification and change times to the nanosecond
// (taken once its bytes were read), and a digest of the bytes read.
// Whoever else writes the file changes one of them: a program that replaces
// it (a sync client, a calendar program) gives it another inode; one that
// writes into it changes its times, and its bytes where the clock's coarse
// ticks leave the times as they were.
struct CalendarFileVersion {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::uint64_t size = 0;
    std::uint64_t modified = 0;
    std::uint64_t changed = 0;
    std::size_t digest = 0;

    // The version of a file of that status holding those bytes.
    static CalendarFileVersion of(const struct stat& status, std::string_view bytes);
    bool operator==(const CalendarFileVersion&) const = default;
    // The same file, size and times (the bytes aside).
    bool isSameFileAs(const CalendarFileVersion& other) const;
};

}  // namespace brimlet
