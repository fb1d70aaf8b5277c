/*
 * Paints the bar as the window colour at 75 % opacity, with a one-pixel divider in the primary
 * colour at 10 % on its last pixel row.
 */
#include "Views/MaterialBar.h"

#include <QPainter>

#include "Views/SystemColors.h"

namespace brimlet {

MaterialBar::MaterialBar(QWidget* parent) : QWidget(parent) {}

void MaterialBar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), SystemColors::withOpacity(SystemColors::windowBackground(palette()), 0.75));
    painter.fillRect(QRect(0, height() - 1, width(), 1), SystemColors::withOpacity(SystemColors::primary(palette()), 0.1));
}

}  // namespace brimlet
