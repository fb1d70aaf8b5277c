#include "Views/Style/GradientButtonConfiguration.h"

#include "Views/Style/ColorFromHex.h"
#include "Views/Style/SystemColors.h"

namespace brimlet {
namespace {

GradientButtonConfiguration preset(QColor startColor, QColor endColor) {
    GradientButtonConfiguration configuration;
    configuration.cornerRadius = 12;
    configuration.horizontalPadding = 12;
    configuration.verticalPadding = 8;
    configuration.startColor = startColor;
    configuration.endColor = endColor;
    configuration.foregroundColor = SystemColors::white();
    configuration.gradientStartPoint = QPointF(0.5, 0.0);
    configuration.gradientEndPoint = QPointF(0.5, 1.0);
    configuration.borderWidth = 1;
    configuration.borderStartColor = SystemColors::withOpacity(SystemColors::white(), 0.5);
    configuration.borderEndColor = SystemColors::withOpacity(SystemColors::white(), 0.12);
    configuration.pressedScale = 0.95;
    configuration.pressedOpacity = 0.8;
    configuration.animation = ButtonAnimation::easeInOut(200);
    configuration.shadowColor = SystemColors::clear();
    configuration.shadowRadius = 0;
    configuration.shadowX = 0;
    configuration.shadowY = 0;
    configuration.disabledOpacity = 0.6;
    return configuration;
}

QColor accentColor() { return colorFromHex(QStringLiteral("#55AAEF")).value_or(SystemColors::blue()); }

}  // namespace

const GradientButtonConfiguration& GradientButtonConfiguration::blue() {
    static const GradientButtonConfiguration value = preset(accentColor(), SystemColors::blue());
    return value;
}

const GradientButtonConfiguration& GradientButtonConfiguration::blueAlternate() {
    static const GradientButtonConfiguration value = preset(accentColor(), SystemColors::blue());
    return value;
}

const GradientButtonConfiguration& GradientButtonConfiguration::green() {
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
