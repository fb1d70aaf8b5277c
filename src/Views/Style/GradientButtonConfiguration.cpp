/*
 * Builds the gradient button presets. Each goes through preset(), which sets the two fill colours
 * and fixes a white foreground, a white border fading from 50 % to 12 % opacity along the
 * gradient, and a clear shadow. All other fields keep the struct's defaults. Each accessor keeps
 * its value in a function-local static that is built on the first call.
 */
#include "Views/Style/GradientButtonConfiguration.h"

#include "Views/Style/ColorFromHex.h"
#include "Views/Style/SystemColors.h"

namespace brimlet {
namespace {

// The defaults give the shape, the gradient's direction, the press and its timing.
GradientButtonConfiguration preset(QColor startColor, QColor endColor) {
    GradientButtonConfiguration configuration;
    configuration.startColor = startColor;
    configuration.endColor = endColor;
    configuration.foregroundColor = SystemColors::white();
    configuration.borderStartColor = SystemColors::withOpacity(SystemColors::white(), 0.5);
    configuration.borderEndColor = SystemColors::withOpacity(SystemColors::white(), 0.12);
    configuration.shadowColor = SystemColors::clear();
    return configuration;
}

// Falls back to the system blue if the hex string does not parse.
QColor accentColor() { return colorFromHex(QStringLiteral("#55AAEF")).value_or(SystemColors::blue()); }

}  // namespace

const GradientButtonConfiguration& GradientButtonConfiguration::blue() {
    static const GradientButtonConfiguration value = preset(accentColor(), SystemColors::blue());
    return value;
}

// Built from the same colours as blue(), so the two are equal field by field but are separate
// objects.
const GradientButtonConfiguration& GradientButtonConfiguration::blueAlternate() {
    static const GradientButtonConfiguration value = preset(accentColor(), SystemColors::blue());
    return value;
}

const GradientButtonConfiguration& GradientButtonConfiguration::green() {
    // The start is green at 80 % opacity, so with the default top-to-bottom direction the fill
    // runs from a translucent top to the full hue.
    static const GradientButtonConfiguration value =
        preset(SystemColors::withOpacity(SystemColors::green(), 0.8), SystemColors::green());
    return value;
}

const GradientButtonConfiguration& GradientButtonConfiguration::pink() {
    static const GradientButtonConfiguration value =
        preset(SystemColors::withOpacity(SystemColors::pink(), 0.8), SystemColors::pink());
    return value;
}

}  // namespace brimlet
