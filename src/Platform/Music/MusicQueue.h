#pragma once

#include <optional>
#include <vector>

#include "Platform/Music/MusicQueueEntry.h"

namespace brimlet {

// A snapshot of the player's queue: its entries in order and the current one.
struct MusicQueue {
    std::vector<MusicQueueEntry> entries;
    std::optional<MusicQueueEntry> currentEntry;
};

}  // namespace brimlet
