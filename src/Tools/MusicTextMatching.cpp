/*
 * Lower-cases text for the music tools' matching. Well-formed UTF-8 is decoded one character at a
 * time, mapped through the wide-character table of a UTF-8 locale, and encoded again. Any other
 * text has only the ASCII letters A to Z folded. The containment and equality tests both compare
 * lowered copies.
 */
#include "Tools/MusicTextMatching.h"

#include <locale>
#include <optional>

#include "Platform/Foundation/UTF8.h"

namespace brimlet {
namespace {

// A locale whose wide-character tables cover all of Unicode; the classic one
// (ASCII only) when the system has none.
const std::ctype<wchar_t>& unicodeCharacterTable() {
    // The function-local static is built once, even with several threads. The std::locale
    // constructor throws for a name the system does not know, so that case falls back to the
    // classic table.
    static const std::locale locale = [] {
        try {
            return std::locale("C.UTF-8");
        } catch (const std::exception&) {
            return std::locale::classic();
        }
    }();
    return std::use_facet<std::ctype<wchar_t>>(locale);
}

// Decodes one character of well-formed UTF-8 at `index` and moves past it.
char32_t decode(std::string_view text, size_t& index) {
    auto byte = static_cast<unsigned char>(text[index++]);
    if (byte < 0x80) return byte;
    // The lead byte sets the number of trailing bytes, and the mask keeps its payload bits. For
    // "é", bytes C3 A9: the length is 1, the mask 0x1F gives 0x03, and (0x03<<6)|0x29 gives 0xE9.
    int length = byte >= 0xF0 ? 3 : byte >= 0xE0 ? 2 : 1;
    char32_t value = byte & (0x3F >> length);
    for (int i = 0; i < length; ++i) value = (value << 6) | (static_cast<unsigned char>(text[index++]) & 0x3F);
    return value;
}

void encode(char32_t value, std::string& out) {
    if (value < 0x80) {
        out += static_cast<char>(value);
    } else if (value < 0x800) {
        out += static_cast<char>(0xC0 | (value >> 6));
        out += static_cast<char>(0x80 | (value & 0x3F));
    } else if (value < 0x10000) {
        out += static_cast<char>(0xE0 | (value >> 12));
        out += static_cast<char>(0x80 | ((value >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (value & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (value >> 18));
        out += static_cast<char>(0x80 | ((value >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((value >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (value & 0x3F));
    }
}

}  // namespace

std::string MusicTextMatching::lowercased(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    // Decoding checks no bounds, so it runs only after isValidUTF8 passes. Other input is folded
    // byte by byte.
    if (!isValidUTF8(text)) {
        for (char c : text) out += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
        return out;
    }
    const auto& table = unicodeCharacterTable();
    for (size_t index = 0; index < text.size();) {
        char32_t character = decode(text, index);
        // tolower returns the character unchanged when it has no lower-case mapping. With the
        // classic fallback table, every non-ASCII character stays unchanged.
        encode(static_cast<char32_t>(table.tolower(static_cast<wchar_t>(character))), out);
    }
    return out;
}

bool MusicTextMatching::containsIgnoringCase(std::string_view text, std::string_view term) {
    if (term.empty()) return false;
    return lowercased(text).find(lowercased(term)) != std::string::npos;
}

bool MusicTextMatching::equalsIgnoringCase(std::string_view a, std::string_view b) {
    return lowercased(a) == lowercased(b);
}

}  // namespace brimlet
