#pragma once

#include <string>
#include <string_view>

namespace brimlet {

// Case-insensitive text tests of the music tools. Lower-casing is Unicode's
// simple mapping per character, independent of the user's locale; text that
// is not UTF-8 is compared byte by byte with ASCII letters folded.
class MusicTextMatching {
public:
    static std::string lowercased(std::string_view text);
    // Whether `text` contains `term`, ignoring case; the empty term is
    // contained in nothing.
    static bool containsIgnoringCase(std::string_view text, std::string_view term);
    static bool equalsIgnoringCase(std::string_view a, std::string_view b);
};

}  // namespace brimlet
