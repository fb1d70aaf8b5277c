/*
 * Draws a clickable tile for one outside download. The constructor fixes the size and connects a
 * QVariantAnimation whose every value is stored in scale_ and followed by a repaint. Entering and
 * leaving the widget animate scale_ toward 1.02 or back to 1.0, starting from its current value.
 * paintEvent then draws the whole tile scaled about its centre. A left-button release inside the
 * widget opens the address through Workspace and emits opened, but only when Workspace reports the
 * address as openable.
 */
#include "Views/Onboarding/DownloadCard.h"

#include <QFile>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>

#include "Platform/Desktop/Workspace.h"
#include "Views/Controls/SymbolImage.h"
#include "Views/Style/SystemColors.h"
#include "Views/Style/ViewFonts.h"

namespace brimlet {

DownloadCard::DownloadCard(Content content, QWidget* parent)
    : QWidget(parent), content_(std::move(content)), animation_(new QVariantAnimation(this)) {
    setObjectName(QStringLiteral("downloadCard:") + content_.title);
    // At the hover size of 1.02 the 120-pixel tile becomes 122.4 pixels, so it still fits inside
    // the fixed 124 without being clipped.
    setFixedSize(124, 124);  // 120 and room to grow
    setAttribute(Qt::WA_Hover);
    setCursor(Qt::PointingHandCursor);
    // paintEvent reads scale_, so this callback is the only place the growth reaches the screen.
    connect(animation_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        scale_ = value.toDouble();
        update();
    });
}

void DownloadCard::enterEvent(QEnterEvent* event) {
    hovering_ = true;
    animateTo(1.02);
    QWidget::enterEvent(event);
}

void DownloadCard::leaveEvent(QEvent* event) {
    hovering_ = false;
    animateTo(1.0);
    QWidget::leaveEvent(event);
}

// The animation starts from scale_ rather than from a fixed value: leaving at 1.01 mid-grow
// animates 1.01 to 1.0 instead of jumping. stop() comes first so the running animation cannot
// overwrite the new start value, and OutBack with overshoot carries the scale briefly past the
// target before it settles.
void DownloadCard::animateTo(double scale) {
    // A spring of response 0.3 s and damping fraction 0.7.
    QEasingCurve spring(QEasingCurve::OutBack);
    spring.setOvershoot(0.9);
    animation_->stop();
    animation_->setDuration(300);
    animation_->setEasingCurve(spring);
    animation_->setStartValue(scale_);
    animation_->setEndValue(scale);
    animation_->start();
}

void DownloadCard::mouseReleaseEvent(QMouseEvent* event) {
    // A release outside the widget counts as a cancelled press, and releases of other buttons are
    // ignored.
    if (event->button() != Qt::LeftButton || !rect().contains(event->position().toPoint())) return;
    if (Workspace::isOpenableURL(content_.url)) {
        Workspace::openURL(content_.url);
        emit opened(content_.url);
    }
}

void DownloadCard::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPointF centre = QRectF(rect()).center();
    // Translating to the centre, scaling, and translating back grows the tile about its middle
    // rather than about its top-left corner.
    painter.translate(centre);
    painter.scale(scale_, scale_);
    painter.translate(-centre);
    const QRectF card(centre.x() - 60, centre.y() - 60, 120, 120);
    QPainterPath shape;
    shape.addRoundedRect(card.adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
    painter.fillPath(shape, SystemColors::withOpacity(SystemColors::controlBackground(palette()), 0.8));
    painter.strokePath(shape, QPen(SystemColors::withOpacity(SystemColors::primary(palette()), 0.1), 1));

    const QFont font = ViewFonts::subheadline(QFont::DemiBold);
    const double textHeight = QFontMetricsF(font).height();
    // The symbol is drawn when the asset path is empty or no file exists there; the content's
    // imageSize applies only to a real picture.
    const bool hasAsset = !content_.imageAsset.isEmpty() && QFile::exists(content_.imageAsset);
    const int imageSize = hasAsset ? content_.imageSize : 48;
    // The picture, a 12-pixel gap and one line of text are centred as one block. With the 48-pixel
    // symbol and a 16-pixel text line, the block is 76 tall and starts 38 above the card's centre.
    double y = card.center().y() - (imageSize + 12 + textHeight) / 2;
    const QRectF imageRect(card.center().x() - imageSize / 2.0, y, imageSize, imageSize);
    if (hasAsset) {
        QPainterPath rounded;
        rounded.addRoundedRect(imageRect, 12, 12);
        painter.save();
        painter.setClipPath(rounded);
        painter.drawPixmap(imageRect.toRect(), QPixmap(content_.imageAsset));
        painter.restore();
    } else {
        painter.drawPixmap(imageRect.topLeft(),
                           SymbolImage::pixmap(content_.symbol, imageSize, content_.symbolColor, devicePixelRatioF()));
    }
    y += imageSize + 12;
    painter.setFont(font);
    painter.setPen(SystemColors::primary(palette()));
    painter.drawText(QRectF(card.left(), y, card.width(), textHeight), Qt::AlignHCenter | Qt::AlignVCenter,
                     content_.title);
}

}  // namespace brimlet
