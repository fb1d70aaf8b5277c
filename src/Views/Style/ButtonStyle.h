#pragma once

#include <QMarginsF>
#include <QPalette>
#include <QRectF>

#include "Views/Style/ButtonAnimation.h"
#include "Views/Style/ThemeColor.h"

class QPainter;

namespace brimlet {

// What a StyledButton asks of its style: the label's padding and colour, the
// pressed and disabled looks, and the painting of the button's shape. The
// button applies scale and opacity around the whole drawing itself.
class ButtonStyle {
public:
    virtual ~ButtonStyle() = default;

    virtual QMarginsF padding() const = 0;
    // The corner radius of the shape (a focus ring follows it).
    virtual double cornerRadius() const = 0;
    virtual ThemeColor foregroundColor() const = 0;
    virtual double pressedScale() const = 0;
    virtual double pressedOpacity() const = 0;
    virtual double disabledOpacity() const = 0;
    virtual ButtonAnimation animation() const = 0;

    // Draws the shadow, fill and border for a button whose shape is `shape`.
    virtual void paintBackground(QPainter& painter, const QRectF& shape, const QPalette& palette) const = 0;
    // Draws what lies over the label (nothing by default).
    virtual void paintOverlay(QPainter&, const QRectF&, const QPalette&) const {}
};

}  // namespace brimlet
