#pragma once

#include <QRectF>

#include "Views/Style/ThemeColor.h"

class QPainter;
class QWidget;

namespace brimlet {

// The shared tile look: a filled rounded rectangle behind a widget's content
// and the outline of the same rectangle over it (the outline is centred on
// the edge and drawn above the child widgets). With `shadow` the fill casts a
// faint shadow and the outline is drawn with width 0 (a hairline).
struct RoundedBackgroundModifier {
    double cornerRadius = 12;
    ThemeColor strokeColor = ThemeColor::primary(0.1);
    double strokeWidth = 1;
    ThemeColor fill = ThemeColor::controlBackground(0.6);
    bool shadow = false;

    // The tile used by the popover's rows and cards: primary at 10 % stroked
    // 1 wide over the control background at 60 %, no shadow.
    static RoundedBackgroundModifier tile(double cornerRadius);

    // Applies the look to `content` for as long as it lives.
    void apply(QWidget* content) const;

    void paintBackground(QPainter& painter, const QRectF& rect, const QPalette& palette) const;
    void paintOutline(QPainter& painter, const QRectF& rect, const QPalette& palette) const;
    double effectiveStrokeWidth() const { return shadow ? 0 : strokeWidth; }
};

}  // namespace brimlet
