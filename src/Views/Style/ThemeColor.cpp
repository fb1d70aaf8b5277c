/*
 * Resolves a ThemeColor to a concrete QColor. A fixed colour is returned as stored and its opacity
 * field is not applied. A semantic role reads the palette and scales that colour's alpha by the
 * stored opacity.
 */
#include "Views/Style/ThemeColor.h"

#include "Views/Style/SystemColors.h"

namespace brimlet {

QColor ThemeColor::resolve(const QPalette& palette) const {
    switch (role_) {
    case Role::fixed:
        return color_;
    case Role::primary:
        return SystemColors::withOpacity(SystemColors::primary(palette), opacity_);
    case Role::secondary:
        return SystemColors::withOpacity(SystemColors::secondary(palette), opacity_);
    case Role::controlBackground:
        return SystemColors::withOpacity(SystemColors::controlBackground(palette), opacity_);
    case Role::windowBackground:
        return SystemColors::withOpacity(SystemColors::windowBackground(palette), opacity_);
    }
    // Returns the stored colour for a role value that none of the cases name.
    return color_;
}

}  // namespace brimlet
