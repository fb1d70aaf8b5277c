/*
 * Declares the solid button style, which answers the ButtonStyle queries straight from one stored
 * SolidButtonConfiguration; padding and background painting are defined out of line.
 */
#pragma once

#include "Views/ButtonStyle.h"
#include "Views/SolidButtonConfiguration.h"

namespace brimlet {

// A rounded button with a flat fill and a thin border centred on the fill's edge.
class SolidButtonStyle : public ButtonStyle {
public:
    // The configuration is taken by value and moved in, so later changes to the caller's copy do
    // not reach the style.
    explicit SolidButtonStyle(SolidButtonConfiguration configuration) : configuration_(std::move(configuration)) {}

    const SolidButtonConfiguration& configuration() const { return configuration_; }

    QMarginsF padding() const override;
    ThemeColor foregroundColor() const override { return configuration_.foregroundColor; }
    double pressedScale() const override { return configuration_.pressedScale; }
    double pressedOpacity() const override { return configuration_.pressedOpacity; }
    double disabledOpacity() const override { return configuration_.disabledOpacity; }
    ButtonAnimation animation() const override { return configuration_.animation; }
    void paintBackground(QPainter& painter, const QRectF& shape, const QPalette& palette) const override;

private:
    // Every value the style reports is read from here.
    SolidButtonConfiguration configuration_;
};

}  // namespace brimlet
