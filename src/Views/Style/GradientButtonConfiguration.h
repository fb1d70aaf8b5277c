#pragma once

#include <QPointF>

#include "Views/Style/ButtonFrameConfiguration.h"
#include "Views/Style/ThemeColor.h"

namespace brimlet {

// Every look of a GradientButtonStyle. A plain value: copy a preset and change
// fields to make a variant. Points are unit points (fractions of the size).
struct GradientButtonConfiguration : ButtonFrameConfiguration {
    ThemeColor startColor;
    ThemeColor endColor;
    QPointF gradientStartPoint{0.5, 0.0};
    QPointF gradientEndPoint{0.5, 1.0};
    ThemeColor borderStartColor;
    ThemeColor borderEndColor;

    // Built once on first use; copied into every style that uses them.
    static const GradientButtonConfiguration& blue();
    static const GradientButtonConfiguration& blueAlternate();
    static const GradientButtonConfiguration& green();
    static const GradientButtonConfiguration& pink();
};

}  // namespace brimlet
