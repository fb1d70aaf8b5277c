#pragma once

#include <QEasingCurve>

namespace brimlet {

// How a button animates changes of its pressed state.
struct ButtonAnimation {
    QEasingCurve::Type curve = QEasingCurve::InOutQuad;
    int durationMilliseconds = 200;

    static ButtonAnimation easeInOut(int milliseconds) { return {QEasingCurve::InOutQuad, milliseconds}; }
    bool operator==(const ButtonAnimation&) const = default;
};

}  // namespace brimlet
