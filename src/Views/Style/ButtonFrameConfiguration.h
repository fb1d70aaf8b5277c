#pragma once

#include "Views/Style/ButtonAnimation.h"
#include "Views/Style/ThemeColor.h"

namespace brimlet {

// What every configured button style has: its rounded shape and padding, the
// width of its border, its pressed and disabled looks, its animation and its
// shadow. The styles add their colours.
struct ButtonFrameConfiguration {
    double cornerRadius = 12;
    double horizontalPadding = 12;
    double verticalPadding = 8;
    ThemeColor foregroundColor;
    double borderWidth = 1;
    double pressedScale = 0.95;
    double pressedOpacity = 0.8;
    ButtonAnimation animation;
    ThemeColor shadowColor;
    double shadowRadius = 0;
    double shadowX = 0;
    double shadowY = 0;
    double disabledOpacity = 0.6;
};

}  // namespace brimlet
