#pragma once

#include <QEasingCurve>

namespace brimlet {

// The springs of the popover's animations as easing curves over a fixed
// duration: the panel switch (response 0.35 s, damping fraction 0.85) and
// the options rows' entrance (response 0.4 s, damping fraction 0.8).
class SpringEasing {
public:
    static constexpr int panelDurationMilliseconds = 500;
    static constexpr int rowDurationMilliseconds = 600;

    static QEasingCurve panelSwitch();
    static QEasingCurve rowEntrance();

    // Position of an underdamped spring released from 0 towards 1 at time t (seconds).
    static double springPosition(double response, double dampingFraction, double seconds);
};

}  // namespace brimlet
