#pragma once

#include "Views/Style/ButtonAnimation.h"
#include "Views/Style/ThemeColor.h"

namespace brimlet {

// Every look of a SolidButtonStyle. A plain value: copy a preset and change
// fields to make a variant.
struct SolidButtonConfiguration {
    double cornerRadius = 12;
    double horizontalPadding = 12;
    double verticalPadding = 12;
    ThemeColor backgroundColor;
    ThemeColor foregroundColor;
    double borderWidth = 1;
    ThemeColor borderColor;
    double pressedScale = 0.95;
    double pressedOpacity = 0.8;
    ButtonAnimation animation;
    ThemeColor shadowColor;
    double shadowRadius = 0;
    double shadowX = 0;
    double shadowY = 0;
    double disabledOpacity = 0.6;

    // Built once on first use.
    static const SolidButtonConfiguration& plain();
};

}  // namespace brimlet
