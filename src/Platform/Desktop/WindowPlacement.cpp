/*
 * Pure geometry for placing windows: picking a screen from the pointer, centring, clamping into a
 * visible frame and stepping out of a point's way. It also formats points, sizes and rectangles
 * for log lines. Each result depends only on the arguments.
 */
#include "Platform/Desktop/WindowPlacement.h"

#include <algorithm>

#include "Platform/Foundation/DecimalText.h"

namespace brimlet {

bool WindowPlacement::frameContains(const QRectF& frame, const QPointF& point) {
    // Half-open: a pointer at x = 1920 lies outside a frame from 0 of width 1920 and inside a next
    // screen starting at 1920, so two adjacent screens never both claim it.
    return point.x() >= frame.left() && point.x() < frame.left() + frame.width() && point.y() >= frame.top() &&
           point.y() < frame.top() + frame.height();
}

std::optional<qsizetype> WindowPlacement::targetScreenIndex(const QList<QRectF>& frames, const QPointF& pointer,
                                                            std::optional<qsizetype> mainScreenIndex) {
    for (qsizetype i = 0; i < frames.size(); ++i)
        if (frameContains(frames[i], pointer)) return i;
    // A main index outside the list falls through to the first screen.
    if (mainScreenIndex && *mainScreenIndex >= 0 && *mainScreenIndex < frames.size()) return mainScreenIndex;
    if (!frames.isEmpty()) return 0;
    return std::nullopt;
}

QPointF WindowPlacement::centredOrigin(const QRectF& visibleFrame, const QSizeF& windowSize) {
    // Example: a frame from x = 0 of width 1920 and a window 600 wide give x = 660; fractions are
    // kept.
    return {visibleFrame.x() + (visibleFrame.width() - windowSize.width()) * 0.5,
            visibleFrame.y() + (visibleFrame.height() - windowSize.height()) * 0.5};
}

namespace {

double within(double low, double value, double length, double room) {
    // The upper bound applies first, so the lower one wins for a window larger than the room: low
    // 0, length 2000 and room 1920 give min(value, -80), then max(0, ...) = 0.
    return std::max(low, std::min(value, low + room - length));
}

}  // namespace

QPointF WindowPlacement::originWithin(const QRectF& visibleFrame, const QRectF& window) {
    return {within(visibleFrame.x(), window.x(), window.width(), visibleFrame.width()),
            within(visibleFrame.y(), window.y(), window.height(), visibleFrame.height())};
}

QPointF WindowPlacement::originAwayFrom(const QRectF& visibleFrame, const QRectF& window, const QPointF& point,
                                       double clearance) {
    const QRectF near = window.adjusted(-clearance, -clearance, clearance, clearance);
    // Example: clearance 8, a 300 by 200 window at (100, 100) and a point at (150, 150). The
    // candidate above starts at y = -58 and misses a frame at the origin, so the one below, (100,
    // 158), is taken.
    if (!near.contains(point)) return window.topLeft();
    const QSizeF size = window.size();
    const QPointF candidates[] = {
        {window.x(), point.y() - clearance - size.height()},
        {window.x(), point.y() + clearance},
        {point.x() - clearance - size.width(), window.y()},
        {point.x() + clearance, window.y()},
    };
    for (const QPointF& origin : candidates)
        if (visibleFrame.contains(QRectF(origin, size))) return origin;
    return window.topLeft();
}

std::string WindowPlacement::formatNumber(double value) { return DecimalText::shortestFraction(value); }

std::string WindowPlacement::formatPoint(const QPointF& point) {
    return "(" + formatNumber(point.x()) + ", " + formatNumber(point.y()) + ")";
}

std::string WindowPlacement::formatSize(const QSizeF& size) {
    return "(" + formatNumber(size.width()) + ", " + formatNumber(size.height()) + ")";
}

std::string WindowPlacement::formatRect(const QRectF& rect) {
    return "(" + formatNumber(rect.x()) + ", " + formatNumber(rect.y()) + ", " + formatNumber(rect.width()) + ", " +
           formatNumber(rect.height()) + ")";
}

}  // namespace brimlet
