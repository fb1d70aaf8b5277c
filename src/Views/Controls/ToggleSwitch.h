#pragma once

#include "Views/Controls/SwitchControl.h"

namespace brimlet {

// The switch of the service row and the feature cards. It shows the value
// its owner sets with setOn() and keeps no position of its own: a click only
// emits toggledByUser() with the requested value, and the owner decides what
// the switch shows next.
class ToggleSwitch : public SwitchControl {
    Q_OBJECT

public:
    explicit ToggleSwitch(QWidget* parent = nullptr);

    bool isOn() const { return on_; }
    void setOn(bool on);

signals:
    // The user asked for `on`.
    void toggledByUser(bool on);

private:
    bool on_ = false;
};

}  // namespace brimlet
