#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

namespace brimlet {

// Where a popover goes next to its anchor (both in global coordinates):
// `below` opens under the anchor, or above it when there is no room below
// (a tray at the bottom of the screen); `trailing` opens to the right, or to
// the left without room. The result is kept inside `available`.
class PopoverPlacement {
public:
    enum class Edge { below, trailing };
    static constexpr int gap = 4;

    static QPoint origin(const QRect& anchor, const QSize& popover, const QRect& available, Edge edge);
};

}  // namespace brimlet
