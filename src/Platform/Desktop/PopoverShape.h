#pragma once

#include <QPainterPath>
#include <QPalette>
#include <QPen>
#include <QPointF>
#include <QRectF>

namespace brimlet {

// The outline of a popover: its rounded panel and the arrow on one side that
// points at what the popover belongs to. The arrow keeps clear of the rounded
// corners; a panel too small for that gets it in the middle of its side.
class PopoverShape {
public:
    enum class ArrowSide { top, bottom, left, right };

    static QPainterPath outline(const QRectF& panel, double cornerRadius, double arrowHeight, ArrowSide side,
                                QPointF towards);

    // The pen of the outline. With a compositor the popover's shadow sets it
    // off from what lies behind; without one a popover over another of the
    // same colour would show no edge, so the line is stronger, and twice as
    // wide because the window's mask cuts its outer half.
    static QPen edgePen(const QPalette& palette, bool composited);
};

}  // namespace brimlet
