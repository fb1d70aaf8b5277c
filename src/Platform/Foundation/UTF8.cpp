#include "Platform/Foundation/UTF8.h"

#include <cstdint>

namespace brimlet {
namespace {

// The length of the well-formed sequence that starts at `i`; 0 when none does.
size_t sequenceLength(std::string_view text, size_t i) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    const size_t length = text.size();
    unsigned char lead = bytes[i];
    if (lead < 0x80) return 1;
    size_t extra;
    std::uint32_t codePoint;
    if ((lead & 0xE0) == 0xC0) { extra = 1; codePoint = lead & 0x1F; }
    else if ((lead & 0xF0) == 0xE0) { extra = 2; codePoint = lead & 0x0F; }
    else if ((lead & 0xF8) == 0xF0) { extra = 3; codePoint = lead & 0x07; }
    else return 0;
    if (i + extra >= length) return 0;
    for (size_t k = 1; k <= extra; ++k) {
        if ((bytes[i + k] & 0xC0) != 0x80) return 0;
        codePoint = (codePoint << 6) | (bytes[i + k] & 0x3F);
    }
    static constexpr std::uint32_t minimum[] = {0, 0x80, 0x800, 0x10000};
    if (codePoint < minimum[extra] || codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF)) return 0;
    return extra + 1;
}

}  // namespace

bool isValidUTF8(std::string_view text) {
    for (size_t i = 0; i < text.size();) {
        size_t length = sequenceLength(text, i);
        if (length == 0) return false;
        i += length;
    }
    return true;
}

std::string replacingInvalidUTF8(std::string_view text) {
    std::string result;
    result.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        size_t length = sequenceLength(text, i);
        if (length == 0) {
            result += "\xEF\xBF\xBD";
            ++i;
            continue;
        }
        result.append(text, i, length);
        i += length;
    }
    return result;
}

}  // namespace brimlet
