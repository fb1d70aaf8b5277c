#include "Platform/Foundation/UTF8.h"

namespace brimlet {
namespace {

// The length of the well-formed sequence at `at` (Unicode's table of
// well-formed byte sequences); 0 when none begins there, `taken` then
// holding the length of the ill-formed part to replace (one at least).
std::size_t utf8SequenceAt(std::string_view text, std::size_t at, std::size_t& taken) {
    auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[at + k]); };
    unsigned char lead = byte(0);
    taken = 1;
    if (lead < 0x80) return 1;
    std::size_t length = 0;
    unsigned char low = 0x80, high = 0xBF;  // the range of the second byte
    if (lead >= 0xC2 && lead <= 0xDF) length = 2;
    else if (lead >= 0xE0 && lead <= 0xEF) length = 3;
    else if (lead >= 0xF0 && lead <= 0xF4) length = 4;
    else return 0;
    if (lead == 0xE0) low = 0xA0;
    else if (lead == 0xED) high = 0x9F;
    else if (lead == 0xF0) low = 0x90;
    else if (lead == 0xF4) high = 0x8F;
    for (std::size_t k = 1; k < length; ++k) {
        if (at + k >= text.size()) return 0;
        unsigned char next = byte(k);
        if (next < (k == 1 ? low : 0x80) || next > (k == 1 ? high : 0xBF)) return 0;
        taken = k + 1;
    }
    return length;
}

}  // namespace

bool isValidUTF8(std::string_view text) {
    std::size_t taken = 0;
    for (std::size_t at = 0; at < text.size();) {
        std::size_t length = utf8SequenceAt(text, at, taken);
        if (length == 0) return false;
        at += length;
    }
    return true;
}

std::string withValidUTF8(std::string_view text) {
    if (isValidUTF8(text)) return std::string(text);
    std::string valid;
    valid.reserve(text.size() + 8);
    std::size_t taken = 0;
    for (std::size_t at = 0; at < text.size();) {
        std::size_t length = utf8SequenceAt(text, at, taken);
        if (length == 0) {
            valid += "\xEF\xBF\xBD";
            at += taken;
            continue;
        }
        valid.append(text.substr(at, length));
        at += length;
    }
    return valid;
}

}  // namespace brimlet
