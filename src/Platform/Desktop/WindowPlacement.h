#pragma once

#include <optional>
#include <string>

#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSizeF>

namespace brimlet {

// The placement rule of Brimlet's own windows, as plain geometry: the target
// screen is the first whose frame holds the pointer (minimum edges inside,
// maximum edges outside), else the main screen, else the first screen; the
// window is centred, unrounded, on that screen's visible frame.
class WindowPlacement {
public:
    static bool frameContains(const QRectF& frame, const QPointF& point);
    // Index into `frames`, or nullopt when there is no screen at all.
    static std::optional<qsizetype> targetScreenIndex(const QList<QRectF>& frames, const QPointF& pointer,
                                                      std::optional<qsizetype> mainScreenIndex);
    static QPointF centredOrigin(const QRectF& visibleFrame, const QSizeF& windowSize);
    // The origin nearest to `window`'s at which it lies inside `visibleFrame`;
    // a window larger than the frame keeps to its top-left corner.
    static QPointF originWithin(const QRectF& visibleFrame, const QRectF& window);
    // The origin of `window`, or of it moved just above, below, left or right
    // of `point` (the first that fits `visibleFrame`) when it would lie within
    // `clearance` of it; where none fits it stays.
    static QPointF originAwayFrom(const QRectF& visibleFrame, const QRectF& window, const QPointF& point,
                                  double clearance);

    // Shortest text that reads back as the same double, with at least one
    // digit after the point: 612 -> "612.0", 0.1 -> "0.1".
    static std::string formatNumber(double value);
    static std::string formatPoint(const QPointF& point);  // "(x, y)"
    static std::string formatSize(const QSizeF& size);     // "(w, h)"
    static std::string formatRect(const QRectF& rect);     // "(x, y, w, h)"
};

}  // namespace brimlet
