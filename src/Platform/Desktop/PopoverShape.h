#pragma once

#include <QPainterPath>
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
};

}  // namespace brimlet
