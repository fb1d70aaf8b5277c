#pragma once

#include <chrono>
#include <string>

namespace brimlet {

// The "Date" header's form (IMF-fixdate), e.g. "Sun, 06 Nov 1994 08:49:37 GMT".
std::string formatHTTPDate(std::chrono::system_clock::time_point time);

}  // namespace brimlet
