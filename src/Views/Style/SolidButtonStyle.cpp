#include "Views/Style/SolidButtonStyle.h"

#include <QPainter>

#include "Views/Style/ButtonPainting.h"

namespace brimlet {

void SolidButtonStyle::paintBackground(QPainter& painter, const QRectF& shape, const QPalette& palette) const {
    const auto& c = configuration();
    const QPainterPath path = ButtonPainting::roundedRect(shape, c.cornerRadius);
    ButtonPainting::paintShadow(painter, path, c.shadowColor.resolve(palette), c.shadowRadius,
                                QPointF(c.shadowX, c.shadowY));
    painter.fillPath(path, c.backgroundColor.resolve(palette));
    if (c.borderWidth <= 0) return;
    // The outline is centred on the edge: half of it lies outside the fill.
    painter.setPen(ButtonPainting::outlinePen(c.borderColor.resolve(palette), c.borderWidth));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(path);
}

}  // namespace brimlet
