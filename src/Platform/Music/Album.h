#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace brimlet {

// An album of the library: the songs sharing an album title and album artist.
struct Album {
    std::string id;
    std::string title;
    std::string artistName;
    std::int64_t trackCount = 0;
    std::optional<std::string> artworkURL;
    std::optional<std::chrono::sys_days> releaseDate;
    std::vector<std::string> genreNames;
};

}  // namespace brimlet
