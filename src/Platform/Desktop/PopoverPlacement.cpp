/*
 * Computes a popover's top-left corner beside its anchor, switching sides when there is no room,
 * then clamping it into the available area.
 */
#include "Platform/Desktop/PopoverPlacement.h"

#include <algorithm>

namespace brimlet {
namespace {

// When the popover is larger than the area, high < low (a precondition std::clamp needs), so the
// left or top edge wins instead.
int clampInto(int value, int low, int high) { return high < low ? low : std::clamp(value, low, high); }

}  // namespace

QPoint PopoverPlacement::origin(const QRect& anchor, const QSize& popover, const QRect& available, Edge edge) {
    const int availableRight = available.x() + available.width();
    const int availableBottom = available.y() + available.height();
    const int anchorRight = anchor.x() + anchor.width();
    const int anchorBottom = anchor.y() + anchor.height();
    int x = 0;
    int y = 0;
    if (edge == Edge::below) {
        x = anchor.x() + (anchor.width() - popover.width()) / 2;
        y = anchorBottom + gap;
        // Anchor spanning y 1000–1030, popover 200 high, bottom at 1080: y 1034 would reach 1234,
        // so it flips to 1000-4-200 = 796.
        if (y + popover.height() > availableBottom) y = anchor.y() - gap - popover.height();
    } else {
        x = anchorRight + gap;
        if (x + popover.width() > availableRight) x = anchor.x() - gap - popover.width();
        y = anchor.y() + (anchor.height() - popover.height()) / 2;
    }
    return {clampInto(x, available.x(), availableRight - popover.width()),
            clampInto(y, available.y(), availableBottom - popover.height())};
}

}  // namespace brimlet
