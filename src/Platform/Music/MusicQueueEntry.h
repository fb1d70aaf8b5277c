#pragma once

#include <optional>
#include <string>

namespace brimlet {

// One entry of the player's queue. `id` names the entry (two entries of the
// same song differ); `itemID` names the song it plays, absent when the entry
// carries nothing playable.
struct MusicQueueEntry {
    std::string id;
    std::string title;
    std::optional<std::string> subtitle;  // the artist
    std::optional<std::string> itemID;
    std::optional<std::string> albumTitle;  // of the song it plays
};

}  // namespace brimlet
