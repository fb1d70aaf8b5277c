#pragma once

#include <chrono>
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

namespace brimlet {

// One GET request: the full address, extra header lines, the longest the
// whole exchange may take and the largest body taken. A request may read a
// local file:// address only when it says so.
struct URLRequest {
    std::string url;
    std::vector<std::pair<std::string, std::string>> headers = {};
    std::chrono::milliseconds timeout{15000};
    std::size_t maximumBodySize = 8 * 1024 * 1024;
    bool allowsLocalFile = false;
};

}  // namespace brimlet
