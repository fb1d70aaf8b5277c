#include "Views/Style/SolidButtonConfiguration.h"

#include "Views/Style/SystemColors.h"

namespace brimlet {

const SolidButtonConfiguration& SolidButtonConfiguration::plain() {
    static const SolidButtonConfiguration value = [] {
        SolidButtonConfiguration configuration;
        configuration.cornerRadius = 12;
        configuration.horizontalPadding = 12;
        configuration.verticalPadding = 12;
        configuration.backgroundColor = ThemeColor::controlBackground(0.6);
        configuration.foregroundColor = ThemeColor::primary();
        configuration.borderWidth = 1;
        configuration.borderColor = ThemeColor::primary(0.1);
        configuration.pressedScale = 0.95;
        configuration.pressedOpacity = 0.8;
        configuration.animation = ButtonAnimation::easeInOut(200);
        configuration.shadowColor = SystemColors::clear();
        configuration.shadowRadius = 0;
        configuration.shadowX = 0;
        configuration.shadowY = 0;
        configuration.disabledOpacity = 0.6;
        return configuration;
    }();
    return value;
}

}  // namespace brimlet
