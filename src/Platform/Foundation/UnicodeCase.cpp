/*
 * Lower-cases UTF-8 text one code point at a time. Each well-formed sequence is decoded, mapped
 * through a locale's wide ctype facet and encoded back. Each byte that begins no well-formed
 * sequence is copied as it is.
 */
#include "Platform/Foundation/UnicodeCase.h"

#include <locale>
#include <optional>

namespace brimlet {
namespace {

// The C.UTF-8 locale carries the Unicode case mappings; without it only ASCII
// letters change.
const std::ctype<wchar_t>& caseMapping() {
    // A function-local static, built on the first call and kept for the rest of the process.
    static const std::locale locale = [] {
        try {
            return std::locale("C.UTF-8");
        } catch (const std::runtime_error&) {
            return std::locale::classic();
        }
    }();
    return std::use_facet<std::ctype<wchar_t>>(locale);
}

// Decodes one UTF-8 sequence at `index`; none for a malformed one, an
// overlong one included (written back it would come out shorter).
std::optional<char32_t> decode(std::string_view text, size_t& index) {
    auto byte = static_cast<unsigned char>(text[index]);
    // The lead byte's high bits give the length: 110xxxxx gives two, 1110xxxx three and 11110xxx
    // four; a continuation byte or any byte from 0xF8 up gives none.
    int length = byte < 0x80 ? 1 : (byte >> 5) == 0x6 ? 2 : (byte >> 4) == 0xE ? 3 : (byte >> 3) == 0x1E ? 4 : 0;
    if (length == 0 || index + length > text.size()) return std::nullopt;
    // The lead keeps its low 7 - length bits: 0xE4 at length 3 keeps 0xE4 & 0x0F, that is 4.
    char32_t point = length == 1 ? byte : byte & (0xFF >> (length + 1));
    for (int i = 1; i < length; ++i) {
        auto next = static_cast<unsigned char>(text[index + i]);
        if ((next & 0xC0) != 0x80) return std::nullopt;
        point = (point << 6) | (next & 0x3F);
    }
    // The least point each length may carry; C0 80 decodes to 0, which is below 0x80, so it is
    // refused.
    static constexpr char32_t shortest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (point < shortest[length]) return std::nullopt;
    index += length;
    return point;
}

// Writes the shortest form: the lead byte holds the top bits and each following byte six more.
void encode(char32_t point, std::string& out) {
    if (point < 0x80) {
        out.push_back(static_cast<char>(point));
    } else if (point < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (point >> 6)));
        out.push_back(static_cast<char>(0x80 | (point & 0x3F)));
    } else if (point < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (point >> 12)));
        out.push_back(static_cast<char>(0x80 | ((point >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (point & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (point >> 18)));
        out.push_back(static_cast<char>(0x80 | ((point >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((point >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (point & 0x3F)));
    }
}

}  // namespace

std::string UnicodeCase::lowercased(std::string_view text) {
    const auto& mapping = caseMapping();
    std::string out;
    out.reserve(text.size());
    size_t index = 0;
    while (index < text.size()) {
        size_t start = index;
        auto point = decode(text, index);
        if (!point) {
            // Only the first byte is copied, so the bytes after it are tried again as the start of
            // a sequence.
            out.push_back(text[start]);
            index = start + 1;
            continue;
        }
        encode(static_cast<char32_t>(mapping.tolower(static_cast<wchar_t>(*point))), out);
    }
    return out;
}

}  // namespace brimlet
