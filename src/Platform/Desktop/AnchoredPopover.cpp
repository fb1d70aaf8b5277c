#include "Platform/Desktop/AnchoredPopover.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QVBoxLayout>

namespace brimlet {

AnchoredPopover::AnchoredPopover(QWidget* parent) : QWidget(parent, Qt::Popup | Qt::FramelessWindowHint) {
    setAttribute(Qt::WA_TranslucentBackground);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void AnchoredPopover::setContentWidget(QWidget* content) {
    if (content_ != nullptr) {
        layout()->removeWidget(content_);
        delete content_;
    }
    content_ = content;
    if (content_ != nullptr) layout()->addWidget(content_);
}

void AnchoredPopover::showRelativeTo(const QRect& anchor, PopoverPlacement::Edge edge) {
    anchor_ = anchor;
    edge_ = edge;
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
    move(PopoverPlacement::origin(anchor_, size(), screen->availableGeometry(), edge_));
}

void AnchoredPopover::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), cornerRadius, cornerRadius);
    QColor fill = palette().color(QPalette::Window);
    fill.setAlphaF(0.97);
    painter.fillPath(shape, fill);
    QColor outline = palette().color(QPalette::WindowText);
    outline.setAlphaF(0.15);
    painter.setPen(QPen(outline, 1));
    painter.drawPath(shape);
}

void AnchoredPopover::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (isVisible() && anchor_.isValid()) reposition();
}

void AnchoredPopover::closeEvent(QCloseEvent* event) {
    QWidget::closeEvent(event);
    emit closed();
}

}  // namespace brimlet
