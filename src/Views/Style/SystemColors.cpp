/*
 * Defines the fixed hues as constant RGB values and reads the semantic colours from the given
 * palette's Active group, so an inactive window still gets the active-state colours. secondary is
 * primary at half opacity.
 */
#include "Views/Style/SystemColors.h"

namespace brimlet::SystemColors {

QColor blue() { return QColor(0, 122, 255); }
QColor red() { return QColor(255, 59, 48); }
QColor pink() { return QColor(255, 45, 85); }
QColor orange() { return QColor(255, 149, 0); }
QColor yellow() { return QColor(255, 204, 0); }
QColor green() { return QColor(40, 205, 65); }
QColor white() { return QColor(255, 255, 255); }
QColor clear() { return QColor(0, 0, 0, 0); }

QColor withOpacity(QColor color, double opacity) {
    // Multiplies rather than replaces the alpha: a colour already at alpha 0.5 given 0.2 ends at
    // 0.1.
    color.setAlphaF(static_cast<float>(color.alphaF() * opacity));
    return color;
}

QColor primary(const QPalette& palette) { return palette.color(QPalette::Active, QPalette::WindowText); }

QColor secondary(const QPalette& palette) { return withOpacity(primary(palette), 0.5); }

QColor controlBackground(const QPalette& palette) { return palette.color(QPalette::Active, QPalette::Base); }

QColor windowBackground(const QPalette& palette) { return palette.color(QPalette::Active, QPalette::Window); }

}  // namespace brimlet::SystemColors
