#include "Platform/Foundation/UTF8.h"

#include <cstdint>

namespace brimlet {

bool isValidUTF8(std::string_view text) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    const size_t length = text.size();
    size_t i = 0;
    while (i < length) {
        unsigned char lead = bytes[i];
        if (lead < 0x80) {
            ++i;
            continue;
        }
        size_t extra;
        std::uint32_t codePoint;
        if ((lead & 0xE0) == 0xC0) { extra = 1; codePoint = lead & 0x1F; }
        else if ((lead & 0xF0) == 0xE0) { extra = 2; codePoint = lead & 0x0F; }
        else if ((lead & 0xF8) == 0xF0) { extra = 3; codePoint = lead & 0x07; }
        else return false;
        if (i + extra >= length) return false;
        for (size_t k = 1; k <= extra; ++k) {
            if ((bytes[i + k] & 0xC0) != 0x80) return false;
            codePoint = (codePoint << 6) | (bytes[i + k] & 0x3F);
        }
        static constexpr std::uint32_t minimum[] = {0, 0x80, 0x800, 0x10000};
        if (codePoint < minimum[extra] || codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF))
            return false;
        i += extra + 1;
    }
    return true;
}

}  // namespace brimlet
