/*
 * Compares text case-insensitively by lower-casing both sides with UnicodeCase; containment looks
 * for the lowered term as a byte substring of the lowered text.
 */
#include "Tools/Music/MusicTextMatching.h"

#include "Platform/Foundation/UnicodeCase.h"

namespace brimlet {

bool MusicTextMatching::containsIgnoringCase(std::string_view text, std::string_view term) {
    // An empty term answers false even when the text is empty too.
    if (term.empty()) return false;
    return UnicodeCase::lowercased(text).find(UnicodeCase::lowercased(term)) != std::string::npos;
}

bool MusicTextMatching::equalsIgnoringCase(std::string_view a, std::string_view b) {
    return UnicodeCase::lowercased(a) == UnicodeCase::lowercased(b);
}

}  // namespace brimlet
