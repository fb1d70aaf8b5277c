/*
 * Draws and animates the switch declared alongside. setOn() records the value to show and, when
 * the switch is visible, animates knobPosition_ from wherever it is to 0 or 1 over 150 ms; each
 * animation step stores the new position and repaints. paintEvent reads only knobPosition_, so the
 * track colour and the knob's place move together. A click never changes on_; it only emits
 * toggledByUser with the opposite of the shown value.
 */
#include "Views/ToggleSwitch.h"

#include <QPainter>
#include <QVariantAnimation>

#include "Views/SystemColors.h"

namespace brimlet {

ToggleSwitch::ToggleSwitch(QWidget* parent) : QAbstractButton(parent), animation_(new QVariantAnimation(this)) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    animation_->setDuration(150);
    animation_->setEasingCurve(QEasingCurve::InOutQuad);
    connect(animation_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        knobPosition_ = value.toDouble();
        update();
    });
    // While the switch shows off, a click emits toggledByUser(true), and the other way round.
    connect(this, &QAbstractButton::clicked, this, [this] { emit toggledByUser(!on_); });
}

void ToggleSwitch::setOn(bool on) {
    if (on == on_) return;
    on_ = on;
    setAccessibleDescription(on ? QStringLiteral("on") : QStringLiteral("off"));
    animation_->stop();
    // A hidden switch jumps straight to its end position instead of animating.
    if (!isVisible()) {
        knobPosition_ = on ? 1 : 0;
        update();
        return;
    }
    // Starting from the current knobPosition_ rather than the old end value means a reversal
    // mid-animation turns back from where the knob is.
    animation_->setStartValue(knobPosition_);
    animation_->setEndValue(on ? 1.0 : 0.0);
    animation_->start();
}

void ToggleSwitch::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (!isEnabled()) painter.setOpacity(0.5);
    const QRectF track = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const double radius = track.height() / 2;
    QColor offColor = SystemColors::withOpacity(SystemColors::primary(palette()), 0.12);
    QColor onColor = SystemColors::blue();
    QColor trackColor = offColor;
    // Blends each channel, alpha included, linearly from the off colour to the on colour by
    // knobPosition_; at 0.5 the track sits halfway between the two.
    if (knobPosition_ > 0) {
        const float t = static_cast<float>(knobPosition_);
        trackColor = QColor::fromRgbF(offColor.redF() + (onColor.redF() - offColor.redF()) * t,
                                      offColor.greenF() + (onColor.greenF() - offColor.greenF()) * t,
                                      offColor.blueF() + (onColor.blueF() - offColor.blueF()) * t,
                                      offColor.alphaF() + (onColor.alphaF() - offColor.alphaF()) * t);
    }
    painter.setPen(QPen(SystemColors::withOpacity(SystemColors::primary(palette()), 0.15), 0.5));
    painter.setBrush(trackColor);
    painter.drawRoundedRect(track, radius, radius);

    const double knobDiameter = track.height() - 2;
    // The knob keeps a 1-pixel inset inside the track. At the 26 × 15 hint the track is 25 × 14,
    // the knob is 12 across, and it travels 11 pixels.
    const double travel = track.width() - knobDiameter - 2;
    const QRectF knob(track.left() + 1 + travel * knobPosition_, track.top() + 1, knobDiameter, knobDiameter);
    painter.setPen(QPen(QColor(0, 0, 0, 40), 0.5));
    painter.setBrush(Qt::white);
    painter.drawEllipse(knob);
}

}  // namespace brimlet
