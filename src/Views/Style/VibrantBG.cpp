/*
 * Fills the widget's whole rect with the material's tint on every paint. It is transparent for
 * mouse events, so clicks go through to what lies beneath it.
 */
#include "Views/Style/VibrantBG.h"

#include <QPainter>

#include "Views/Style/SystemColors.h"

namespace brimlet {

VibrantBG::VibrantBG(Material material, QWidget* parent) : QWidget(parent), material_(material) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAutoFillBackground(false);
}

QColor VibrantBG::tint() const {
    switch (material_) {
    case Material::hudWindow:
        return QColor(30, 30, 30, 217);  // the dark heads-up material
    case Material::underWindowBackground:
        // Follows the palette, scaled to 90 % of its alpha. The heads-up tint above is fixed at
        // alpha 217 of 255 in either theme.
        return SystemColors::withOpacity(SystemColors::windowBackground(palette()), 0.9);
    }
    return SystemColors::windowBackground(palette());
}

void VibrantBG::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), tint());
}

}  // namespace brimlet
