#pragma once

#include <QPixmap>

namespace brimlet {

// The 20-point "checkmark.circle.fill" symbol filled with a top-to-bottom
// gradient from #55AAEF to the system blue: the granted and selected mark of
// the onboarding pages.
class GradientCheckMark {
public:
    static constexpr int size = 20;
    static QPixmap pixmap(qreal devicePixelRatio);
};

}  // namespace brimlet
