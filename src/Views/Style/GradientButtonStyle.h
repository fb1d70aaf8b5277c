#pragma once

#include "Views/Style/ConfiguredButtonStyle.h"
#include "Views/Style/GradientButtonConfiguration.h"

namespace brimlet {

// A rounded button filled with a two-colour gradient and framed by a gradient
// border that lies wholly inside the fill.
class GradientButtonStyle : public ConfiguredButtonStyle<GradientButtonConfiguration> {
public:
    using ConfiguredButtonStyle::ConfiguredButtonStyle;

    void paintBackground(QPainter& painter, const QRectF& shape, const QPalette& palette) const override;
};

}  // namespace brimlet
