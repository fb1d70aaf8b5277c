/*
 * Implements the shared drawing helpers: a rounded-rectangle path with a clamped radius, a shadow
 * built from stacked strokes, and the common outline pen.
 */
#include "Views/Style/ButtonPainting.h"

#include <QPainter>
#include <QPen>

namespace brimlet::ButtonPainting {

QPainterPath roundedRect(const QRectF& rect, double cornerRadius) {
    QPainterPath path;
    // The radius is clamped to half the shorter side so corners never overlap: a 40×16 rect with
    // radius 12 gets 8, which makes a capsule.
    const double radius = qMin(cornerRadius, qMin(rect.width(), rect.height()) / 2);
    path.addRoundedRect(rect, radius, radius);
    return path;
}

void paintShadow(QPainter& painter, const QPainterPath& path, const QColor& color, double radius, QPointF offset) {
    if (color.alpha() == 0) return;
    // save and restore keep the translation, pen and brush from leaking into later drawing.
    painter.save();
    painter.translate(offset);
    painter.setBrush(Qt::NoBrush);
    // There are twice the radius in layers, at least one, each at alpha/(layers+1): radius 3 gives
    // 6 layers at 1/7 of the alpha, drawn widest first so the shadow is densest near the path.
    const int layers = qMax(1, qRound(radius * 2));
    for (int layer = layers; layer >= 1; --layer) {
        QColor layerColor = color;
        layerColor.setAlphaF(color.alphaF() / static_cast<float>(layers + 1));
        painter.setPen(QPen(layerColor, layer, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.drawPath(path);
    }
    painter.fillPath(path, color);
    painter.restore();
}

QPen outlinePen(const QBrush& brush, double width) {
    QPen pen(brush, width, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
    pen.setMiterLimit(10);
    return pen;
}

}  // namespace brimlet::ButtonPainting
