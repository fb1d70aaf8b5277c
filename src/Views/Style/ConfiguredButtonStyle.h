#pragma once

#include <utility>

#include "Views/Style/ButtonStyle.h"

namespace brimlet {

// A button style read from a configuration value (fixed when the style is
// made): the padding, label colour, pressed and disabled looks and animation
// come from the fields that every button configuration has; only the drawing
// of the shape is the style's own.
template <typename Configuration>
class ConfiguredButtonStyle : public ButtonStyle {
public:
    explicit ConfiguredButtonStyle(Configuration configuration) : configuration_(std::move(configuration)) {}

    const Configuration& configuration() const { return configuration_; }

    QMarginsF padding() const override {
        return {configuration_.horizontalPadding, configuration_.verticalPadding, configuration_.horizontalPadding,
                configuration_.verticalPadding};
    }
    double cornerRadius() const override { return configuration_.cornerRadius; }
    ThemeColor foregroundColor() const override { return configuration_.foregroundColor; }
    double pressedScale() const override { return configuration_.pressedScale; }
    double pressedOpacity() const override { return configuration_.pressedOpacity; }
    double disabledOpacity() const override { return configuration_.disabledOpacity; }
    ButtonAnimation animation() const override { return configuration_.animation; }

private:
    Configuration configuration_;
};

}  // namespace brimlet
