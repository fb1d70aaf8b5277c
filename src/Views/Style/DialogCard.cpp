/*
 * Paints a dialog window as a rounded card and chooses between real translucency and a window mask
 * depending on whether a compositor is active. With a compositor, the corners stay transparent and
 * only the card path is filled. Without one, the whole rectangle is filled and updateMask clips
 * the window to the card's shape instead.
 */
#include "Views/Style/DialogCard.h"

#include <QPainter>
#include <QPainterPath>
#include <QWidget>

#include "Platform/Desktop/CompositorPresence.h"
#include "Platform/Desktop/PopoverShape.h"
#include "Views/Style/SystemColors.h"

namespace brimlet {
namespace {

QPainterPath cardShape(const QRectF& area) {
    QPainterPath shape;
    shape.addRoundedRect(area, DialogCard::cornerRadius, DialogCard::cornerRadius);
    return shape;
}

}  // namespace

void DialogCard::paint(QWidget& window) {
    QPainter painter(&window);
    const bool composited = CompositorPresence::isActive();
    const QColor background = SystemColors::windowBackground(window.palette());
    if (!composited) painter.fillRect(window.rect(), background);
    painter.setRenderHint(QPainter::Antialiasing);
    // The shape is inset by half a pixel so a one-pixel edge pen lands on whole pixels and is not
    // cut off at the window border.
    const QPainterPath shape = cardShape(QRectF(window.rect()).adjusted(0.5, 0.5, -0.5, -0.5));
    if (composited) painter.fillPath(shape, background);
    painter.setPen(PopoverShape::edgePen(window.palette(), composited));
    painter.drawPath(shape);
}

void DialogCard::updateMask(QWidget& window) {
    if (CompositorPresence::isActive()) {
        window.clearMask();
        return;
    }
    // The mask uses the un-inset shape, flattened to an integer polygon, because a region needs
    // whole pixels.
    window.setMask(QRegion(cardShape(QRectF(window.rect())).toFillPolygon().toPolygon()));
}

}  // namespace brimlet
