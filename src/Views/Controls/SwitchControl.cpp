/*
 * Draws and animates the base on/off switch. moveKnob() either sets the knob position at once or
 * runs a 150 ms eased QVariantAnimation from the current position to the target end. Each
 * animation step calls setKnobPosition(), which stores the value and repaints. paintEvent() reads
 * only knobPosition_, so the track colour and the knob's place follow the animation frame by
 * frame.
 */
#include "Views/Controls/SwitchControl.h"

#include <QPainter>
#include <QVariantAnimation>

#include "Views/Style/SystemColors.h"

namespace brimlet {
namespace {

// Mixes each channel, alpha included, in a straight line. Progress 0 or below returns `from`
// unchanged, 0.5 gives the midpoint and 1 gives `to`.
QColor blend(const QColor& from, const QColor& to, double progress) {
    if (progress <= 0) return from;
    auto mix = [progress](double a, double b) { return static_cast<float>(a + (b - a) * progress); };
    return QColor::fromRgbF(mix(from.redF(), to.redF()), mix(from.greenF(), to.greenF()),
                            mix(from.blueF(), to.blueF()), mix(from.alphaF(), to.alphaF()));
}

}  // namespace

SwitchControl::SwitchControl(Look look, QWidget* parent)
    : QAbstractButton(parent), look_(look), animation_(new QVariantAnimation(this)) {
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    animation_->setDuration(150);
    animation_->setEasingCurve(QEasingCurve::InOutQuad);
    connect(animation_, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& value) { setKnobPosition(value.toDouble()); });
}

void SwitchControl::setKnobPosition(double position) {
    knobPosition_ = position;
    update();
}

void SwitchControl::moveKnob(bool on, bool animated) {
    const double target = on ? 1.0 : 0.0;
    // Stopping first lets a reversal partway through a slide start again from where the knob is,
    // because the start value is taken from the current position.
    animation_->stop();
    if (!animated) {
        setKnobPosition(target);
        return;
    }
    animation_->setStartValue(knobPosition_);
    animation_->setEndValue(target);
    animation_->start();
}

void SwitchControl::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (!isEnabled()) painter.setOpacity(0.5);
    // The half-pixel inset keeps the 0.5-wide hairline outline inside the widget's rectangle.
    const QRectF track = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const double radius = track.height() / 2;
    const QColor primary = SystemColors::primary(palette());
    if (look_.outlinedTrack) painter.setPen(QPen(SystemColors::withOpacity(primary, 0.15), 0.5));
    else painter.setPen(Qt::NoPen);
    painter.setBrush(blend(SystemColors::withOpacity(primary, look_.offOpacity), SystemColors::blue(), knobPosition_));
    painter.drawRoundedRect(track, radius, radius);

    const double knobDiameter = track.height() - 2;
    // At 26 × 15 the track is 25 × 14 and the knob is 12 across. Travel is 25 − 12 − 2 = 11, so
    // the knob's left edge runs from 1.5 when off to 12.5 when on.
    const double travel = track.width() - knobDiameter - 2;
    const QRectF knob(track.left() + 1 + travel * knobPosition_, track.top() + 1, knobDiameter, knobDiameter);
    painter.setPen(QPen(QColor(0, 0, 0, 40), 0.5));
    painter.setBrush(Qt::white);
    painter.drawEllipse(knob);
}

}  // namespace brimlet
