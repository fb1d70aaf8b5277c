/*
 * Paints the filled check-circle symbol with a vertical gradient from a light blue at the top to
 * system blue at the bottom, using the symbol as an alpha mask.
 */
#include "Views/GradientCheckMark.h"

#include <QLinearGradient>
#include <QPainter>

#include "Views/ColorFromHex.h"
#include "Views/SymbolImage.h"
#include "Views/SystemColors.h"

namespace brimlet {

QPixmap GradientCheckMark::pixmap(qreal devicePixelRatio) {
    QPixmap mask = SymbolImage::pixmap(QStringLiteral("checkmark.circle.fill"), size, Qt::black, devicePixelRatio);
    QPixmap filled(mask.size());
    filled.setDevicePixelRatio(devicePixelRatio);
    filled.fill(Qt::transparent);
    QPainter painter(&filled);
    QLinearGradient gradient(0, 0, 0, size);
    // If the hex string does not parse, the top stop falls back to system blue at 80 % opacity.
    gradient.setColorAt(0, colorFromHex(QStringLiteral("#55AAEF")).value_or(SystemColors::withOpacity(SystemColors::blue(), 0.8)));
    gradient.setColorAt(1, SystemColors::blue());
    painter.fillRect(QRectF(0, 0, size, size), gradient);
    // DestinationIn keeps the gradient only where the black-tinted symbol has coverage and clears
    // everything else.
    painter.setCompositionMode(QPainter::CompositionMode_DestinationIn);
    painter.drawPixmap(0, 0, mask);
    painter.end();
    return filled;
}

}  // namespace brimlet
