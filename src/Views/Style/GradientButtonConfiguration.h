#pragma once

#include "Views/Style/ThemeColor.h"
#include <QPointF>

#include "Views/Style/ButtonAnimation.h"

namespace brimlet {

// Every look of a GradientButtonStyle. A plain value: copy a preset and change
// fields to make a variant. Points are unit points (fractions of the size).
struct GradientButtonConfiguration {
    double cornerRadius = 12;
    double horizontalPadding = 12;
    double verticalPadding = 8;
    ThemeColor startColor;
    ThemeColor endColor;
    ThemeColor foregroundColor;
    QPointF gradientStartPoint{0.5, 0.0};
    QPointF gradientEndPoint{0.5, 1.0};
    double borderWidth = 1;
    ThemeColor borderStartColor;
    ThemeColor borderEndColor;
    double pressedScale = 0.95;
    double pressedOpacity = 0.8;
    ButtonAnimation animation;
    ThemeColor shadowColor;
    double shadowRadius = 0;
    double shadowX = 0;
    double shadowY = 0;
    double disabledOpacity = 0.6;

    // Built once on first use; copied into every style that uses them.
    static const GradientButtonConfiguration& blue();
    static const GradientButtonConfiguration& blueAlternate();
    static const GradientButtonConfiguration& green();
    static const GradientButtonConfiguration& pink();
};

}  // namespace brimlet
