/*
 * Percent-encodes query names and values byte by byte and joins them onto a base address and path,
 * the first item after "?" and the rest after "&".
 */
#include "Platform/Network/URLQuery.h"

namespace brimlet {
namespace {

bool isUnreserved(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
           c == '_' || c == '~';
}

}  // namespace

std::string URLQuery::percentEncode(std::string_view text) {
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string encoded;
    encoded.reserve(text.size() * 3);
    for (unsigned char c : text) {
        if (isUnreserved(c)) {
            encoded += static_cast<char>(c);
        } else {
            encoded += '%';
            // The high nibble comes first, then the low one: a space, byte 0x20, becomes %20, and
            // each byte of a multi-byte UTF-8 character is encoded on its own.
            encoded += hex[c >> 4];
            encoded += hex[c & 0x0F];
        }
    }
    return encoded;
}

std::string URLQuery::make(const std::string& base, const std::string& path, const Items& items) {
    std::string url = base;
    while (!url.empty() && url.back() == '/') url.pop_back();
    url += path;
    char separator = '?';
    for (const auto& [name, value] : items) {
        url += separator;
        url += percentEncode(name) + "=" + percentEncode(value);
        separator = '&';
    }
    return url;
}

}  // namespace brimlet
