/*
 * A switch whose knob follows only setOn(). A click emits toggledByUser() with the opposite of the
 * current value and leaves the knob where it is.
 */
#include "Views/Controls/ToggleSwitch.h"

namespace brimlet {

ToggleSwitch::ToggleSwitch(QWidget* parent) : SwitchControl({.offOpacity = 0.12, .outlinedTrack = true}, parent) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    connect(this, &QAbstractButton::clicked, this, [this] { emit toggledByUser(!on_); });
}

void ToggleSwitch::setOn(bool on) {
    if (on == on_) return;
    on_ = on;
    setAccessibleDescription(on ? QStringLiteral("on") : QStringLiteral("off"));
    // The knob slides only while the switch is visible. A hidden switch jumps straight to its end
    // so that it is already in place when shown.
    moveKnob(on, isVisible());
}

}  // namespace brimlet
