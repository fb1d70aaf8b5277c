#pragma once

#include <string>
#include <string_view>

namespace brimlet {

// Whether the bytes are well-formed UTF-8 (no overlongs, no surrogates).
bool isValidUTF8(std::string_view text);

// The bytes with each ill-formed sequence in them (a byte of another
// encoding, as Latin-1's "\xFC" for ü, or a cut sequence) replaced by U+FFFD,
// the maximal part of a sequence that could have begun well replaced once, as
// Unicode recommends; well-formed text comes back unchanged.
std::string withValidUTF8(std::string_view text);

}  // namespace brimlet
