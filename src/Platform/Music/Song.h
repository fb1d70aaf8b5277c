#pragma once

#include <optional>
#include <string>

namespace brimlet {

// A song of the library (or of a playlist). `id` is the song's own
// identifier, which the player takes to queue it.
struct Song {
    std::string id;
    std::string title;
    std::string artistName;
    std::optional<std::string> albumTitle;
    std::optional<double> duration;  // seconds
    std::optional<std::string> artworkURL;
};

}  // namespace brimlet
