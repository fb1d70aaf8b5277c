#pragma once

#include <optional>

#include <QColor>
#include <QString>

namespace brimlet {

// Reads a hexadecimal colour text: surrounding white space and line feeds are
// trimmed and every "#" is removed; 3 (RGB), 4 (RGBA), 6 (RRGGBB) or 8
// (RRGGBBAA) characters give an sRGB colour with the alpha digits last. Any
// other length, or a text that does not start with hexadecimal digits, gives
// no colour.
std::optional<QColor> colorFromHex(const QString& hex);

}  // namespace brimlet
