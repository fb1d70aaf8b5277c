#pragma once

#include "Views/ButtonStyle.h"
#include "Views/GradientButtonConfiguration.h"

namespace brimlet {

// A rounded button filled with a two-colour gradient and framed by a gradient
// border that lies wholly inside the fill.
class GradientButtonStyle : public ButtonStyle {
public:
    explicit GradientButtonStyle(GradientButtonConfiguration configuration) : configuration_(std::move(configuration)) {}

    const GradientButtonConfiguration& configuration() const { return configuration_; }

    QMarginsF padding() const override;
    ThemeColor foregroundColor() const override { return configuration_.foregroundColor; }
    double pressedScale() const override { return configuration_.pressedScale; }
    double pressedOpacity() const override { return configuration_.pressedOpacity; }
    double disabledOpacity() const override { return configuration_.disabledOpacity; }
    ButtonAnimation animation() const override { return configuration_.animation; }
    void paintBackground(QPainter& painter, const QRectF& shape, const QPalette& palette) const override;

private:
    GradientButtonConfiguration configuration_;
};

}  // namespace brimlet
