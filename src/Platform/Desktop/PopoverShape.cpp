/*
 * Builds a popover's outline as a rounded rectangle united with a triangular arrow, and the pen
 * that strokes it.
 */
#include "Platform/Desktop/PopoverShape.h"

#include <QtGlobal>

namespace brimlet {
namespace {

// Keeps the arrow tip between the corner insets. When a side is shorter than both insets together,
// high < low and the tip sits midway.
double along(double low, double value, double high) { return high < low ? (low + high) / 2 : qBound(low, value, high); }

}  // namespace

QPainterPath PopoverShape::outline(const QRectF& panel, double cornerRadius, double arrowHeight, ArrowSide side,
                                   QPointF towards) {
    QPainterPath shape;
    shape.addRoundedRect(panel, cornerRadius, cornerRadius);
    // Keeps the tip cornerRadius+arrowHeight from each end, so the base (half-width arrowHeight)
    // clears the rounded corners. Panel 0..100, radius 8, height 6 gives a tip between 14 and 86.
    const double inset = cornerRadius + arrowHeight;
    const double x = along(panel.left() + inset, towards.x(), panel.right() - inset);
    const double y = along(panel.top() + inset, towards.y(), panel.bottom() - inset);
    QPainterPath arrow;
    switch (side) {
    case ArrowSide::top:
        // The base starts one pixel inside the panel, so the union overlaps the panel edge and
        // leaves no seam there.
        arrow.moveTo(x - arrowHeight, panel.top() + 1);
        arrow.lineTo(x, panel.top() - arrowHeight);
        arrow.lineTo(x + arrowHeight, panel.top() + 1);
        break;
    case ArrowSide::bottom:
        arrow.moveTo(x - arrowHeight, panel.bottom() - 1);
        arrow.lineTo(x, panel.bottom() + arrowHeight);
        arrow.lineTo(x + arrowHeight, panel.bottom() - 1);
        break;
    case ArrowSide::left:
        arrow.moveTo(panel.left() + 1, y - arrowHeight);
        arrow.lineTo(panel.left() - arrowHeight, y);
        arrow.lineTo(panel.left() + 1, y + arrowHeight);
        break;
    case ArrowSide::right:
        arrow.moveTo(panel.right() - 1, y - arrowHeight);
        arrow.lineTo(panel.right() + arrowHeight, y);
        arrow.lineTo(panel.right() - 1, y + arrowHeight);
        break;
    }
    arrow.closeSubpath();
    return shape.united(arrow);
}

QPen PopoverShape::edgePen(const QPalette& palette, bool composited) {
    QColor edge = palette.color(QPalette::WindowText);
    edge.setAlphaF(composited ? 0.15 : 0.4);
    return QPen(edge, composited ? 1 : 2);
}

}  // namespace brimlet
