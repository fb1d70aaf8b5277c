/*
 * A standalone checkable switch whose check state drives the knob through the knobPosition
 * property. The knob jumps when the state is set from code and slides over 150 ms when the user
 * clicks. Painting blends the track from the primary colour at 15 % toward opaque blue by the
 * knob's position.
 */
#include "Views/MiniSwitch.h"

#include <QPainter>
#include <QPropertyAnimation>

#include "Views/SystemColors.h"

namespace brimlet {

MiniSwitch::MiniSwitch(QWidget* parent) : QAbstractButton(parent) {
    setCheckable(true);
    setFixedSize(sizeHint());
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
}

void MiniSwitch::setKnobPosition(double position) {
    knobPosition_ = position;
    update();
}

void MiniSwitch::checkStateSet() {
    QAbstractButton::checkStateSet();
    // This runs when the check state is set from code, such as by setChecked(), so the knob jumps
    // without animating.
    moveKnob(false);
}

void MiniSwitch::nextCheckState() {
    QAbstractButton::nextCheckState();
    // This runs when a click advances the state, so the knob slides.
    moveKnob(true);
}

void MiniSwitch::moveKnob(bool animated) {
    const double target = isChecked() ? 1.0 : 0.0;
    if (!animated) {
        setKnobPosition(target);
        return;
    }
    // A new animation is made for each slide and deleted when it stops. It has no start value, so
    // QPropertyAnimation begins from the property's current value.
    auto* animation = new QPropertyAnimation(this, "knobPosition", this);
    animation->setDuration(150);
    animation->setEndValue(target);
    animation->setEasingCurve(QEasingCurve::InOutQuad);
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

void MiniSwitch::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (!isEnabled()) painter.setOpacity(0.5);
    const QRectF track = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const double radius = track.height() / 2;
    QColor off = SystemColors::primary(palette());
    off.setAlphaF(0.15);
    QColor on = SystemColors::blue();
    // Alpha moves toward 1 rather than toward blue's own alpha, so at position 1 the track is
    // fully opaque blue; at 0.5 its alpha is 0.575.
    QColor fill = QColor::fromRgbF(off.redF() + (on.redF() - off.redF()) * knobPosition_,
                                   off.greenF() + (on.greenF() - off.greenF()) * knobPosition_,
                                   off.blueF() + (on.blueF() - off.blueF()) * knobPosition_,
                                   off.alphaF() + (1.0 - off.alphaF()) * knobPosition_);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawRoundedRect(track, radius, radius);
    const double knob = track.height() - 2;
    const double x = track.left() + 1 + (track.width() - knob - 2) * knobPosition_;
    painter.setBrush(Qt::white);
    painter.setPen(QPen(QColor(0, 0, 0, 40), 0.5));
    painter.drawEllipse(QRectF(x, track.top() + 1, knob, knob));
}

}  // namespace brimlet
