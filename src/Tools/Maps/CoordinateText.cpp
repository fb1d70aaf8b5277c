/*
 * Reads a coordinate pair by splitting text at commas, trimming blanks from each piece and parsing
 * exactly two pieces as numbers.
 */
#include "Tools/Maps/CoordinateText.h"

#include <string_view>
#include <vector>

#include "Platform/Foundation/CLocaleNumber.h"

namespace brimlet {
namespace {

// The length of the white-space character (space separators and tab) that
// starts `text`, or 0.
size_t blankLength(std::string_view text) {
    // Each entry is one to three bytes in UTF-8; the first one that matches the start of the text
    // gives its byte length.
    static const std::string_view blanks[] = {" ",      "\t",     "\u00A0", "\u1680", "\u2000", "\u2001",
                                              "\u2002", "\u2003", "\u2004", "\u2005", "\u2006", "\u2007",
                                              "\u2008", "\u2009", "\u200A", "\u202F", "\u205F", "\u3000"};
    for (auto blank : blanks)
        if (text.substr(0, blank.size()) == blank) return blank.size();
    return 0;
}

size_t trailingBlankLength(std::string_view text) {
    // Blanks here are at most three bytes, so suffixes of one to three bytes are tried, each
    // counting only when it is a whole blank.
    for (size_t length = 1; length <= 3 && length <= text.size(); ++length)
        if (blankLength(text.substr(text.size() - length)) == length) return length;
    return 0;
}

std::string trimmed(std::string_view text) {
    while (size_t length = blankLength(text)) text.remove_prefix(length);
    while (size_t length = trailingBlankLength(text)) text.remove_suffix(length);
    return std::string(text);
}

std::vector<std::string> pieces(const std::string& text) {
    std::vector<std::string> found;
    size_t start = 0;
    while (start <= text.size()) {
        size_t comma = text.find(',', start);
        if (comma == std::string::npos) comma = text.size();
        // Only empty stretches between commas are dropped. A piece of only blanks is kept and
        // trims to an empty string, so "1,,2" gives two pieces but "1, ,2" gives three.
        if (comma > start) found.push_back(trimmed(std::string_view(text).substr(start, comma - start)));
        start = comma + 1;
    }
    return found;
}

}  // namespace

std::optional<Coordinate> CoordinateText::parse(const std::string& text) {
    auto parts = pieces(text);
    if (parts.size() != 2) return std::nullopt;
    auto latitude = CLocaleNumber::parse(parts[0]);
    auto longitude = CLocaleNumber::parse(parts[1]);
    if (!latitude || !longitude) return std::nullopt;
    return Coordinate{*latitude, *longitude};
}

}  // namespace brimlet
