#pragma once

#include <string>
#include <string_view>

namespace brimlet {

// Full Unicode lower-casing of UTF-8 text ("ÄRGER" becomes "ärger"); bytes
// that are not UTF-8 pass unchanged.
class UnicodeCase {
public:
    static std::string lowercased(std::string_view text);
};

}  // namespace brimlet
