#include "Views/Style/MaterialBar.h"

#include <QPainter>
#include <QPainterPath>

#include "Views/Style/SystemColors.h"

namespace brimlet {

MaterialBar::MaterialBar(QWidget* parent) : QWidget(parent) {}

void MaterialBar::setTopCornerRadius(double radius) {
    topCornerRadius_ = radius;
    update();
}

void MaterialBar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Rounded at the top only: a rounded rectangle whose lower corners lie
    // below the bar, clipped to it.
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()).adjusted(0, 0, 0, topCornerRadius_), topCornerRadius_, topCornerRadius_);
    painter.setClipRect(rect());
    painter.fillPath(shape, SystemColors::windowBackground(palette()));
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.fillRect(QRect(0, height() - 1, width(), 1), SystemColors::withOpacity(SystemColors::primary(palette()), 0.1));
}

}  // namespace brimlet
