/*
 * Paints a gradient button's background in three layers, drawn in order: the shadow under the
 * rounded shape, the gradient fill, then the optional gradient border. Every colour is resolved
 * against the palette on each paint, so a preset built once follows the current theme.
 */
#include "Views/Style/GradientButtonStyle.h"

#include <QLinearGradient>
#include <QPainter>

#include "Views/Style/ButtonPainting.h"

namespace brimlet {
namespace {

// Maps a unit point onto the rect: (0.5, 1.0) on a rect at (10, 20) sized 100 by 40 gives (60,
// 60).
QPointF unitPoint(const QRectF& rect, QPointF unit) {
    return QPointF(rect.left() + unit.x() * rect.width(), rect.top() + unit.y() * rect.height());
}

}  // namespace

void GradientButtonStyle::paintBackground(QPainter& painter, const QRectF& shape, const QPalette& palette) const {
    const auto& c = configuration();
    const QPainterPath fillPath = ButtonPainting::roundedRect(shape, c.cornerRadius);
    ButtonPainting::paintShadow(painter, fillPath, c.shadowColor.resolve(palette), c.shadowRadius,
                                QPointF(c.shadowX, c.shadowY));

    QLinearGradient fill(unitPoint(shape, c.gradientStartPoint), unitPoint(shape, c.gradientEndPoint));
    fill.setColorAt(0, c.startColor.resolve(palette));
    fill.setColorAt(1, c.endColor.resolve(palette));
    painter.fillPath(fillPath, fill);

    if (c.borderWidth <= 0) return;
    // Stroke border: the shape inset by half the width, so the line stays inside the fill.
    const double inset = c.borderWidth / 2;
    const QRectF borderRect = shape.adjusted(inset, inset, -inset, -inset);
    // The border gradient spans the unshrunk shape, so its colours line up with the fill's
    // gradient.
    QLinearGradient border(unitPoint(shape, c.gradientStartPoint), unitPoint(shape, c.gradientEndPoint));
    border.setColorAt(0, c.borderStartColor.resolve(palette));
    border.setColorAt(1, c.borderEndColor.resolve(palette));
    painter.setPen(ButtonPainting::outlinePen(border, c.borderWidth));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(ButtonPainting::roundedRect(borderRect, qMax(0.0, c.cornerRadius - inset)));
}

}  // namespace brimlet
