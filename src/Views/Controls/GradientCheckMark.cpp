/*
 * Draws the symbol in black to use as a mask. It then fills a size-square with the vertical
 * gradient and keeps the gradient only where the mask is opaque, through DestinationIn
 * composition.
 */
#include "Views/Controls/GradientCheckMark.h"

#include <QLinearGradient>
#include <QPainter>

#include "Views/Controls/SymbolImage.h"
#include "Views/Style/ColorFromHex.h"
#include "Views/Style/SystemColors.h"

namespace brimlet {

QPixmap GradientCheckMark::pixmap(qreal devicePixelRatio) {
    QPixmap mask = SymbolImage::pixmap(QStringLiteral("checkmark.circle.fill"), size, Qt::black, devicePixelRatio);
    // Same device size and ratio as the mask, so the composition lines up point for point.
    QPixmap filled(mask.size());
    filled.setDevicePixelRatio(devicePixelRatio);
    filled.fill(Qt::transparent);
    QPainter painter(&filled);
    QLinearGradient gradient(0, 0, 0, size);
    // If the hex text does not parse, the top stop falls back to the system blue at 0.8 opacity.
    gradient.setColorAt(0, colorFromHex(QStringLiteral("#55AAEF")).value_or(SystemColors::withOpacity(SystemColors::blue(), 0.8)));
    gradient.setColorAt(1, SystemColors::blue());
    painter.fillRect(QRectF(0, 0, size, size), gradient);
    painter.setCompositionMode(QPainter::CompositionMode_DestinationIn);
    painter.drawPixmap(0, 0, mask);
    painter.end();
    return filled;
}

}  // namespace brimlet
