#pragma once

#include <QColor>
#include <QPainterPath>
#include <QRectF>

class QPainter;

namespace brimlet {

// Drawing helpers shared by the button styles and the rounded backgrounds.
namespace ButtonPainting {

// A rounded rectangle; the platform's continuous corners are drawn as circular ones.
QPainterPath roundedRect(const QRectF& rect, double cornerRadius);
// A soft shadow of `path`, offset and blurred by `radius` (approximated by
// stacked translucent strokes). Draws nothing for a clear colour.
void paintShadow(QPainter& painter, const QPainterPath& path, const QColor& color, double radius, QPointF offset);
// The pen of every outline: butt caps, miter joins, miter limit 10, no dashes.
QPen outlinePen(const QBrush& brush, double width);

}  // namespace ButtonPainting
}  // namespace brimlet
