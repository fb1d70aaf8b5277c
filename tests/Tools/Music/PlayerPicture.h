#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "Platform/Music/MusicService.h"

namespace brimlet::testing {

// What a failed call must leave as it was: the entries (their ids and
// songs), the current one and whether it plays.
struct PlayerPicture {
    std::vector<std::string> entries;  // "<entry id> <song>"
    std::string current;
    PlaybackStatus status;
    bool operator==(const PlayerPicture&) const = default;

    static PlayerPicture of(MusicService& music) {
        MusicQueue queue = music.queue();
        PlayerPicture picture{{}, queue.currentEntry ? queue.currentEntry->id : "", music.state().playbackStatus};
        for (const auto& entry : queue.entries) picture.entries.push_back(entry.id + " " + entry.itemID.value_or(""));
        return picture;
    }

    friend std::ostream& operator<<(std::ostream& out, const PlayerPicture& picture) {
        out << "{";
        for (const auto& entry : picture.entries) out << "[" << entry << "] ";
        return out << "current " << picture.current << ", status " << static_cast<int>(picture.status) << "}";
    }
};

}  // namespace brimlet::testing
