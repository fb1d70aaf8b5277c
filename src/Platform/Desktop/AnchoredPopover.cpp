#include "Platform/Desktop/AnchoredPopover.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QVBoxLayout>

#include "Platform/Desktop/CompositorPresence.h"
#include "Platform/Desktop/PopoverShape.h"
#include "Platform/Desktop/PopupClickReplay.h"

namespace brimlet {

AnchoredPopover::AnchoredPopover(QWidget* parent) : QWidget(parent, Qt::Popup | Qt::FramelessWindowHint) {
    setAttribute(Qt::WA_TranslucentBackground);
    auto* layout = new QVBoxLayout(this);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    setArrowSide(ArrowSide::top);
}

void AnchoredPopover::setArrowSide(ArrowSide side) {
    arrowSide_ = side;
    layout()->setContentsMargins(side == ArrowSide::left ? arrowHeight : 0, side == ArrowSide::top ? arrowHeight : 0,
                                 side == ArrowSide::right ? arrowHeight : 0,
                                 side == ArrowSide::bottom ? arrowHeight : 0);
}

QRect AnchoredPopover::panelRect() const { return rect().marginsRemoved(layout()->contentsMargins()); }

// The new content comes in and shows before the old one goes: a shown popover
// measured without any content would be empty, and the window system hides
// an empty window (taking the keyboard from it, which ends every popover).
void AnchoredPopover::setContentWidget(QWidget* content) {
    QWidget* old = content_;
    content_ = content;
    if (content_ != nullptr) {
        layout()->addWidget(content_);
        if (isVisible()) content_->show();
    }
    if (old != nullptr) {
        layout()->removeWidget(old);
        delete old;
    }
}

void AnchoredPopover::showRelativeTo(const QRect& anchor, PopoverPlacement::Edge edge) {
    anchor_ = anchor;
    edge_ = edge;
    setArrowSide(edge == PopoverPlacement::Edge::below ? ArrowSide::top : ArrowSide::left);
    adjustSize();
    reposition();
    show();
    raise();
    activateWindow();
}

void AnchoredPopover::reposition() {
    QScreen* screen = QGuiApplication::screenAt(anchor_.center());
    if (screen == nullptr) screen = QGuiApplication::primaryScreen();
    if (screen == nullptr) return;
    const QPoint origin = PopoverPlacement::origin(anchor_, size(), screen->availableGeometry(), edge_);
    // The arrow faces the anchor: on the side the placement put it. The size
    // does not change with the side, only where the arrow's room is.
    const QPoint anchorCentre = anchor_.center();
    const ArrowSide side = edge_ == PopoverPlacement::Edge::below
                               ? (origin.y() >= anchorCentre.y() ? ArrowSide::top : ArrowSide::bottom)
                               : (origin.x() >= anchorCentre.x() ? ArrowSide::left : ArrowSide::right);
    if (side != arrowSide_) setArrowSide(side);
    move(origin);
    updateMask();
    update();
}

void AnchoredPopover::mousePressEvent(QMouseEvent* event) {
    if (!clickReplay_.handlePress(this, event)) QWidget::mousePressEvent(event);
}

void AnchoredPopover::mouseReleaseEvent(QMouseEvent* event) {
    if (!clickReplay_.handleRelease(this, event)) QWidget::mouseReleaseEvent(event);
}

// The panel and its arrow toward the anchor. With a compositor the 1-px edge
// lies on the outer pixels' centres; without one the 2-px edge lies on the
// panel's border, the mask cuts its outer half and its inner half covers the
// outer pixels whole, so the edge shows against a popover behind.
QPainterPath AnchoredPopover::shapePath() const {
    const double inset = CompositorPresence::isActive() ? 0.5 : 0;
    const QRectF panel = QRectF(panelRect()).adjusted(inset, inset, -inset, -inset);
    if (!anchor_.isValid()) {
        QPainterPath shape;
        shape.addRoundedRect(panel, cornerRadius, cornerRadius);
        return shape;
    }
    return PopoverShape::outline(panel, cornerRadius, arrowHeight, arrowSide_, QPointF(mapFromGlobal(anchor_.center())));
}

// Without a compositor the corners around the shape would show black.
void AnchoredPopover::updateMask() {
    if (!CompositorPresence::isActive()) setMask(QRegion(shapePath().toFillPolygon().toPolygon()));
}

void AnchoredPopover::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPainterPath shape = shapePath();
    QColor fill = palette().color(QPalette::Window);
    fill.setAlphaF(0.97);
    painter.fillPath(shape, fill);
    painter.setPen(PopoverShape::edgePen(palette(), CompositorPresence::isActive()));
    painter.drawPath(shape);
}

void AnchoredPopover::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (isVisible() && anchor_.isValid()) reposition();
    else updateMask();
}

void AnchoredPopover::closeEvent(QCloseEvent* event) {
    QWidget::closeEvent(event);
    emit closed();
}

}  // namespace brimlet
