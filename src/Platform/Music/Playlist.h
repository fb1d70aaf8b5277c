#pragma once

#include <optional>
#include <string>

namespace brimlet {

// A stored playlist of the library.
struct Playlist {
    std::string id;
    std::string name;
    std::optional<std::string> standardDescription;
    std::optional<std::string> curatorName;
    std::optional<std::string> artworkURL;
};

}  // namespace brimlet
