#pragma once

#include "Views/Style/ButtonFrameConfiguration.h"
#include "Views/Style/ThemeColor.h"

namespace brimlet {

// Every look of a SolidButtonStyle. A plain value: copy a preset and change
// fields to make a variant.
struct SolidButtonConfiguration : ButtonFrameConfiguration {
    ThemeColor backgroundColor;
    ThemeColor borderColor;

    // Built once on first use.
    static const SolidButtonConfiguration& plain();
};

}  // namespace brimlet
