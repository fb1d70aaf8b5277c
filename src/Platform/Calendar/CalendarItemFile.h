#pragma once

#include <cstdint>
#include <string>

namespace brimlet {

// One item file of a collection as found on disk. Whoever writes it (this
// store, a sync program, an editor) changes its inode, size, modification or
// change time, so the read cache keys what it parsed by all of them.
struct CalendarItemFile {
    std::string name;  // in the collection's folder
    std::uint64_t inode = 0;
    std::uint64_t size = 0;
    std::uint64_t modified = 0;  // nanoseconds since the epoch, as the bits fall
    std::uint64_t changed = 0;

    bool operator==(const CalendarItemFile&) const = default;
};

}  // namespace brimlet
