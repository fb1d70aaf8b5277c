#pragma once

#include "Views/Style/GradientButtonConfiguration.h"

namespace brimlet {

// The details panel's header buttons ("All", "Manual Guide"): the blue
// gradient preset with corner radius 8 and paddings 8 by 4.
inline GradientButtonConfiguration headerButtonConfiguration() {
    GradientButtonConfiguration configuration = GradientButtonConfiguration::blue();
    configuration.cornerRadius = 8;
    configuration.horizontalPadding = 8;
    configuration.verticalPadding = 4;
    return configuration;
}

}  // namespace brimlet
