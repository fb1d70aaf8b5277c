/*
 * Paints the popover bar's square button in three passes: a rounded tile background, the symbol
 * pixmap centred and turned by the stored rotation, then the tile outline on top.
 */
#include "Views/Popover/BarIconButton.h"

#include <QPainter>

#include "Platform/Desktop/ShellResources.h"
#include "Views/Controls/SymbolImage.h"
#include "Views/Style/RoundedBackgroundModifier.h"
#include "Views/Style/SystemColors.h"

namespace brimlet {
namespace {

// Builds a fresh style value on each call, so the background and outline passes in paintEvent
// share the same settings.
RoundedBackgroundModifier barTile() {
    return {.cornerRadius = 8, .strokeColor = ThemeColor::primary(0.1), .strokeWidth = 1,
            .fill = ThemeColor::windowBackground(0.6), .shadow = false};
}

}  // namespace

BarIconButton::BarIconButton(const QString& symbol, QWidget* parent) : QAbstractButton(parent), symbol_(symbol) {
    ShellResources::ensureLoaded();
    setFixedSize(side, side);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
    setAccessibleName(symbol);
}

void BarIconButton::setRotation(double degrees) {
    // Only stores the angle and schedules a repaint; the rotation property lets a property
    // animation drive it frame by frame.
    rotation_ = degrees;
    update();
}

void BarIconButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // A pressed button dims everything painted after this, tile and symbol alike, to 70 %.
    if (isDown()) painter.setOpacity(0.7);
    const QRectF tile = QRectF(rect());
    barTile().paintBackground(painter, tile, palette());
    const int symbolSize = 14;
    QPixmap image = SymbolImage::pixmap(symbol_, symbolSize, SystemColors::primary(palette()), devicePixelRatioF());
    painter.save();
    // Rotating about the translated tile centre turns the symbol in place; in a 24 px tile the 14
    // px image spans 5 to 19.
    painter.translate(tile.center());
    painter.rotate(rotation_);
    painter.drawPixmap(QPointF(-symbolSize / 2.0, -symbolSize / 2.0), image);
    // Restoring before the outline keeps the outline unrotated.
    painter.restore();
    barTile().paintOutline(painter, tile, palette());
}

}  // namespace brimlet
