#pragma once

#include <string_view>

namespace brimlet {

// Case-insensitive text tests of the music tools: both sides lower-cased
// with UnicodeCase (Unicode's mapping per character, independent of the
// user's locale; bytes that are not UTF-8 compared as they are).
class MusicTextMatching {
public:
    // Whether `text` contains `term`, ignoring case; the empty term is
    // contained in nothing.
    static bool containsIgnoringCase(std::string_view text, std::string_view term);
    static bool equalsIgnoringCase(std::string_view a, std::string_view b);
};

}  // namespace brimlet
