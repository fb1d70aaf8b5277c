#pragma once

#include <string>
#include <string_view>

namespace brimlet {

// Whether the bytes are well-formed UTF-8 (no overlongs, no surrogates).
bool isValidUTF8(std::string_view text);

// The text with every byte that starts no well-formed UTF-8 sequence there
// replaced by U+FFFD, so that it can be written where UTF-8 is required.
std::string replacingInvalidUTF8(std::string_view text);

}  // namespace brimlet
