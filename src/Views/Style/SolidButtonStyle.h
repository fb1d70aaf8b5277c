#pragma once

#include "Views/Style/ConfiguredButtonStyle.h"
#include "Views/Style/SolidButtonConfiguration.h"

namespace brimlet {

// A rounded button with a flat fill and a thin border centred on the fill's edge.
class SolidButtonStyle : public ConfiguredButtonStyle<SolidButtonConfiguration> {
public:
    using ConfiguredButtonStyle::ConfiguredButtonStyle;

    void paintBackground(QPainter& painter, const QRectF& shape, const QPalette& palette) const override;
};

}  // namespace brimlet
