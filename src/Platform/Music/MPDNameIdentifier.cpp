/*
 * Turns one of MPD's names into an identifier and back. of walks the name one UTF-8 sequence at a
 * time: it copies valid sequences, writes each byte of a bad or cut-off sequence as "%XX", and
 * writes "%25" for a "%" that already reads as an escape. name undoes this by reading each "%XX"
 * as one byte and copying everything else. The two agree because both use escapeAt to decide what
 * counts as an escape.
 */
#include "Platform/Music/MPDNameIdentifier.h"

#include <cstdio>

#include "Platform/Foundation/UTF8.h"

namespace brimlet {
namespace {

int hexValue(char digit) {
    if (digit >= '0' && digit <= '9') return digit - '0';
    if (digit >= 'A' && digit <= 'F') return digit - 'A' + 10;
    if (digit >= 'a' && digit <= 'f') return digit - 'a' + 10;
    return -1;
}

// Whether two hex digits follow the "%" at `at`.
bool escapeAt(std::string_view text, std::size_t at) {
    return at + 2 < text.size() && hexValue(text[at + 1]) >= 0 && hexValue(text[at + 2]) >= 0;
}

// The length of the UTF-8 sequence that the byte at `at` begins, by the byte
// alone; 0 for a byte that begins none.
std::size_t sequenceLength(unsigned char lead) {
    if (lead < 0x80) return 1;
    if (lead >= 0xC2 && lead <= 0xDF) return 2;
    if (lead >= 0xE0 && lead <= 0xEF) return 3;
    if (lead >= 0xF0 && lead <= 0xF4) return 4;
    return 0;
}

void appendEscaped(std::string& text, unsigned char byte) {
    char escaped[4];
    // Four chars hold "%", two hex digits and the terminating NUL.
    std::snprintf(escaped, sizeof escaped, "%%%02X", byte);
    text += escaped;
}

}  // namespace

std::string MPDNameIdentifier::of(std::string_view name) {
    std::string identifier;
    identifier.reserve(name.size());
    for (std::size_t at = 0; at < name.size();) {
        const auto byte = static_cast<unsigned char>(name[at]);
        const std::size_t length = sequenceLength(byte);
        // A byte that begins no sequence, a sequence cut off by the name's end, or one that
        // isValidUTF8 rejects is escaped one byte at a time, and the next byte is tried again as a
        // lead. For example, bytes E9 41 give "%E9A".
        if (length == 0 || at + length > name.size() || !isValidUTF8(name.substr(at, length))) {
            appendEscaped(identifier, byte);
            ++at;
        } else if (byte == '%' && escapeAt(name, at)) {
            identifier += "%25";
            ++at;
        } else {
            identifier.append(name.substr(at, length));
            at += length;
        }
    }
    return identifier;
}

std::string MPDNameIdentifier::name(std::string_view identifier) {
    std::string name;
    name.reserve(identifier.size());
    for (std::size_t at = 0; at < identifier.size(); ++at) {
        if (identifier[at] == '%' && escapeAt(identifier, at)) {
            // Together with the loop's increment, this skips all three characters of the escape.
            name.push_back(static_cast<char>(hexValue(identifier[at + 1]) * 16 + hexValue(identifier[at + 2])));
            at += 2;
        } else {
            name.push_back(identifier[at]);
        }
    }
    return name;
}

}  // namespace brimlet
