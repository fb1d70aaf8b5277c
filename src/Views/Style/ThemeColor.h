#pragma once

#include <QColor>
#include <QPalette>

namespace brimlet {

// A colour that is either fixed or one of the platform's semantic colours
// (which follow the light or dark palette), with an opacity. Configurations
// hold these so that a preset built once still draws right in either theme.
class ThemeColor {
public:
    enum class Role { fixed, primary, secondary, controlBackground, windowBackground };

    ThemeColor() = default;
    ThemeColor(QColor color) : color_(color) {}  // NOLINT: a fixed colour converts implicitly

    static ThemeColor primary(double opacity = 1) { return ThemeColor(Role::primary, opacity); }
    static ThemeColor secondary(double opacity = 1) { return ThemeColor(Role::secondary, opacity); }
    static ThemeColor controlBackground(double opacity = 1) { return ThemeColor(Role::controlBackground, opacity); }
    static ThemeColor windowBackground(double opacity = 1) { return ThemeColor(Role::windowBackground, opacity); }

    Role role() const { return role_; }
    double opacity() const { return opacity_; }
    // The colour of a fixed ThemeColor (its opacity included).
    QColor fixedColor() const { return color_; }

    QColor resolve(const QPalette& palette) const;

    bool operator==(const ThemeColor&) const = default;

private:
    ThemeColor(Role role, double opacity) : role_(role), opacity_(opacity) {}

    Role role_ = Role::fixed;
    QColor color_ = QColor(0, 0, 0, 0);
    double opacity_ = 1;
};

}  // namespace brimlet
