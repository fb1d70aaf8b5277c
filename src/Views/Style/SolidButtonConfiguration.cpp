/*
 * Builds the plain solid-button preset once, in an immediately invoked lambda. The lambda starts
 * from the struct defaults and overrides only the vertical padding, the semantic fill, text and
 * border colours, and the shadow colour (clear).
 */
#include "Views/Style/SolidButtonConfiguration.h"

#include "Views/Style/SystemColors.h"

namespace brimlet {

const SolidButtonConfiguration& SolidButtonConfiguration::plain() {
    // The defaults give the shape, the press and its timing.
    static const SolidButtonConfiguration value = [] {
        SolidButtonConfiguration configuration;
        configuration.verticalPadding = 12;
        configuration.backgroundColor = ThemeColor::controlBackground(0.6);
        configuration.foregroundColor = ThemeColor::primary();
        configuration.borderColor = ThemeColor::primary(0.1);
        configuration.shadowColor = SystemColors::clear();
        return configuration;
    }();
    return value;
}

}  // namespace brimlet
