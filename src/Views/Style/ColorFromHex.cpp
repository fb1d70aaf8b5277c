#include "Views/Style/ColorFromHex.h"

#include <cstdint>

namespace brimlet {
namespace {

int hexDigitValue(QChar character) {
    const char16_t c = character.unicode();
    if (c >= u'0' && c <= u'9') return c - u'0';
    if (c >= u'a' && c <= u'f') return c - u'a' + 10;
    if (c >= u'A' && c <= u'F') return c - u'A' + 10;
    return -1;
}

// Scans the run of hexadecimal digits at the start of `text` into an unsigned
// 64-bit value, as the platform scanner does: leading white space and line
// feeds are skipped, an optional 0x/0X prefix is accepted, and digits beyond
// 64 bits saturate. nullopt when no digit can be read.
std::optional<std::uint64_t> scanHexInt64(const QString& text) {
    qsizetype index = 0;
    while (index < text.size() && text[index].isSpace()) ++index;
    if (index + 2 < text.size() && text[index] == u'0' && (text[index + 1] == u'x' || text[index + 1] == u'X') &&
        hexDigitValue(text[index + 2]) >= 0)
        index += 2;
    std::uint64_t value = 0;
    bool readAny = false;
    bool overflow = false;
    for (; index < text.size(); ++index) {
        const int digit = hexDigitValue(text[index]);
        if (digit < 0) break;
        readAny = true;
        if (value > (UINT64_MAX >> 4)) overflow = true;
        value = (value << 4) | static_cast<std::uint64_t>(digit);
    }
    if (!readAny) return std::nullopt;
    return overflow ? UINT64_MAX : value;
}

// The number of user-perceived characters (grapheme clusters) of `text`.
qsizetype perceivedLength(const QString& text) {
    qsizetype count = 0;
    for (qsizetype index = 0; index < text.size(); ++count) {
        const bool pair = text[index].isHighSurrogate() && index + 1 < text.size() && text[index + 1].isLowSurrogate();
        index += pair ? 2 : 1;
        // Combining marks join the character before them.
        while (index < text.size() && text[index].isMark()) ++index;
    }
    return count;
}

QColor rgba(std::uint64_t red, std::uint64_t green, std::uint64_t blue, std::uint64_t alpha, double scale) {
    return QColor::fromRgbF(static_cast<float>(red / scale), static_cast<float>(green / scale),
                            static_cast<float>(blue / scale), static_cast<float>(alpha / scale));
}

}  // namespace

std::optional<QColor> colorFromHex(const QString& hex) {
    QString text = hex.trimmed();
    text.remove(u'#');
    const qsizetype length = perceivedLength(text);
    const std::optional<std::uint64_t> scanned = scanHexInt64(text);
    if (!scanned) return std::nullopt;
    const std::uint64_t v = *scanned;
    switch (length) {
    case 3:
        return rgba((v >> 8) & 0xF, (v >> 4) & 0xF, v & 0xF, 15, 15.0);
    case 4:
        return rgba((v >> 12) & 0xF, (v >> 8) & 0xF, (v >> 4) & 0xF, v & 0xF, 15.0);
    case 6:
        return rgba((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF, 255, 255.0);
    case 8:
        return rgba((v >> 24) & 0xFF, (v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF, 255.0);
    default:
        return std::nullopt;
    }
}

}  // namespace brimlet
