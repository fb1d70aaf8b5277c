#pragma once

#include <string_view>

namespace brimlet {

// Whether the bytes are well-formed UTF-8 (no overlongs, no surrogates).
bool isValidUTF8(std::string_view text);

}  // namespace brimlet
