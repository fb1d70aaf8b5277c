#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace brimlet {

// Builds request addresses whose query values are percent-encoded, so that
// text from outside never changes the address's structure.
class URLQuery {
public:
    using Items = std::vector<std::pair<std::string, std::string>>;

    // Every byte except the unreserved characters (letters, digits, "-", ".",
    // "_", "~") written as %XX.
    static std::string percentEncode(std::string_view text);
    // The base address without trailing slashes, then `path` (which must
    // start with "/" and is used as given), then "?" and the encoded items.
    static std::string make(const std::string& base, const std::string& path, const Items& items);
};

}  // namespace brimlet
