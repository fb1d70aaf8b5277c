#pragma once

#include <chrono>
#include <string>
#include <utility>
#include <vector>

namespace brimlet {

// One GET request: the full address, extra header lines and the longest the
// whole exchange may take.
struct URLRequest {
    std::string url;
    std::vector<std::pair<std::string, std::string>> headers = {};
    std::chrono::milliseconds timeout{15000};
};

}  // namespace brimlet
