/*
 * Draws and places a popup panel with an arrow. The window keeps a shadow margin on every side,
 * plus arrowHeight on the arrow's side, and the content sits inside those margins. showAt picks
 * the arrow edge, flipping it when only the other side has room, then sizes the window for that
 * edge. It centres the window on the anchor within the screen's available area and records where
 * the arrow points. paintEvent draws the shadow, panel and arrow from that state, and hiding emits
 * closed.
 */
#include "Views/PopoverWindow.h"

#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QVBoxLayout>

#include "Views/SystemColors.h"

namespace brimlet {
namespace {
constexpr int cornerRadius = 10;
constexpr int shadowMargin = 4;
}  // namespace

PopoverWindow::PopoverWindow(QWidget* content, QWidget* parent)
    : QWidget(parent, Qt::Popup | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint), content_(content) {
    setAttribute(Qt::WA_TranslucentBackground);
    // Closing deletes the window, and the content goes with it as a child through the layout.
    setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(0);
    layout->addWidget(content_);
    placeContent();
}

void PopoverWindow::placeContent() {
    // Example: with the arrow on the bottom edge (popover below the anchor), the top margin is 4 +
    // 8 = 12 and the bottom margin is 4.
    const int top = shadowMargin + (arrowEdge_ == Edge::bottom ? arrowHeight : 0);
    const int bottom = shadowMargin + (arrowEdge_ == Edge::top ? arrowHeight : 0);
    layout()->setContentsMargins(shadowMargin, top, shadowMargin, bottom);
    adjustSize();
}

void PopoverWindow::showAt(QWidget* anchor, Edge edge) {
    const QRect anchorRect(anchor->mapToGlobal(QPoint(0, 0)), anchor->size());
    QScreen* screen = anchor->screen();
    // Without a screen, a 16384-pixel square is assumed, so both fit tests normally pass.
    const QRect available = screen ? screen->availableGeometry() : QRect(0, 0, 1 << 14, 1 << 14);
    arrowEdge_ = edge;
    // placeContent runs before sizeHint so the size includes the requested edge's arrow margin; it
    // runs again after a flip because that margin moves to the other side.
    placeContent();
    const QSize size = sizeHint();
    const bool fitsBelow = anchorRect.bottom() + size.height() <= available.bottom();
    const bool fitsAbove = anchorRect.top() - size.height() >= available.top();
    // A flip happens only when the other side fits; if neither side fits, the requested edge
    // stays.
    if (edge == Edge::bottom && !fitsBelow && fitsAbove) arrowEdge_ = Edge::top;
    if (edge == Edge::top && !fitsAbove && fitsBelow) arrowEdge_ = Edge::bottom;
    placeContent();

    int x = anchorRect.center().x() - width() / 2;
    // x is clamped to the available area; qMax keeps the upper bound at or above the left edge, so
    // a window wider than the screen is pinned to the left.
    x = qBound(available.left(), x, qMax(available.left(), available.right() - width()));
    const int y = arrowEdge_ == Edge::bottom ? anchorRect.bottom() + 1 : anchorRect.top() - height();
    // The arrow aims at the anchor's centre in window coordinates: an anchor centre at 500 with x
    // at 420 gives 80.
    arrowX_ = anchorRect.center().x() - x;
    move(x, y);
    show();
}

void PopoverWindow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const int top = shadowMargin + (arrowEdge_ == Edge::bottom ? arrowHeight : 0);
    const int bottom = shadowMargin + (arrowEdge_ == Edge::top ? arrowHeight : 0);
    const QRectF panel = QRectF(rect()).adjusted(shadowMargin, top, -shadowMargin, -bottom);
    QPainterPath path;
    path.addRoundedRect(panel, cornerRadius, cornerRadius);
    // The tip is clamped so the arrow's base stays on the straight part of the edge, clear of the
    // rounded corners.
    const double tip = qBound(panel.left() + cornerRadius + arrowHeight, double(arrowX_),
                              panel.right() - cornerRadius - arrowHeight);
    QPainterPath arrow;
    if (arrowEdge_ == Edge::bottom) {
        // The base points sit 1 pixel inside the panel, so the union joins the arrow and the panel
        // without a seam.
        arrow.moveTo(tip - arrowHeight, panel.top() + 1);
        arrow.lineTo(tip, panel.top() - arrowHeight);
        arrow.lineTo(tip + arrowHeight, panel.top() + 1);
    } else {
        arrow.moveTo(tip - arrowHeight, panel.bottom() - 1);
        arrow.lineTo(tip, panel.bottom() + arrowHeight);
        arrow.lineTo(tip + arrowHeight, panel.bottom() - 1);
    }
    arrow.closeSubpath();
    path = path.united(arrow);
    // The shadow strokes run from 8 pixels wide down to 2, each at alpha 10, so the overlap
    // darkens toward the outline.
    for (int layer = shadowMargin; layer >= 1; --layer) {
        painter.setPen(QPen(QColor(0, 0, 0, 10), layer * 2));
        painter.drawPath(path);
    }
    painter.setPen(QPen(SystemColors::withOpacity(SystemColors::primary(palette()), 0.15), 1));
    painter.setBrush(SystemColors::windowBackground(palette()));
    painter.drawPath(path);
}

void PopoverWindow::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    emit closed();
}

}  // namespace brimlet
