#pragma once

#include "Views/Controls/SwitchControl.h"

namespace brimlet {

// The switch of the options and feature rows: a checkable button whose knob
// follows its own checked state (sliding when clicked).
class MiniSwitch : public SwitchControl {
    Q_OBJECT

public:
    explicit MiniSwitch(QWidget* parent = nullptr);

protected:
    void checkStateSet() override;
    void nextCheckState() override;
};

}  // namespace brimlet
