/*
 * Turns a damped spring into Qt easing curves. Each curve function scales the easing progress, 0
 * to 1, to seconds over its fixed duration and evaluates the spring at that time. The spring
 * parameters are fixed inside two free functions because QEasingCurve::setCustomType takes a plain
 * function pointer.
 */
#include "Views/Style/SpringEasing.h"

#include <cmath>
#include <numbers>

namespace brimlet {
namespace {

qreal panelCurve(qreal progress) {
    // Progress 0.5 becomes 0.25 s into the 500 ms panel switch.
    return SpringEasing::springPosition(0.35, 0.85, progress * SpringEasing::panelDurationMilliseconds / 1000.0);
}

qreal rowCurve(qreal progress) {
    return SpringEasing::springPosition(0.4, 0.8, progress * SpringEasing::rowDurationMilliseconds / 1000.0);
}

QEasingCurve customCurve(QEasingCurve::EasingFunction function) {
    QEasingCurve curve;
    curve.setCustomType(function);
    return curve;
}

}  // namespace

double SpringEasing::springPosition(double response, double dampingFraction, double seconds) {
    // The spring uses natural frequency 2π/response, decay ζω and damped frequency ω√(1−ζ²).
    // dampingFraction must stay below 1, since at 1 damped is 0 and decay / damped divides by
    // zero. At t = 0 the result is 1 − (1 + 0) = 0.
    const double omega = 2 * std::numbers::pi / response;
    const double decay = dampingFraction * omega;
    const double damped = omega * std::sqrt(1 - dampingFraction * dampingFraction);
    return 1 - std::exp(-decay * seconds) * (std::cos(damped * seconds) + decay / damped * std::sin(damped * seconds));
}

QEasingCurve SpringEasing::panelSwitch() { return customCurve(panelCurve); }

QEasingCurve SpringEasing::rowEntrance() { return customCurve(rowCurve); }

}  // namespace brimlet
