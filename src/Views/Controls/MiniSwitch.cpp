/*
 * Keeps the knob in step with the checked state: programmatic changes jump, and clicks slide it.
 */
#include "Views/Controls/MiniSwitch.h"

namespace brimlet {

MiniSwitch::MiniSwitch(QWidget* parent) : SwitchControl({.offOpacity = 0.15, .outlinedTrack = false}, parent) {
    setCheckable(true);
    // Fixed at the hint, so layouts never stretch the switch.
    setFixedSize(sizeHint());
}

void MiniSwitch::checkStateSet() {
    QAbstractButton::checkStateSet();
    moveKnob(isChecked(), false);
}

void MiniSwitch::nextCheckState() {
    QAbstractButton::nextCheckState();
    moveKnob(isChecked(), true);
}

}  // namespace brimlet
