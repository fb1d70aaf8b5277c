#pragma once

class QAbstractScrollArea;

namespace brimlet {

// Gives a scroll area the slim scroll bars of a popover: a 6 wide rounded
// handle on a clear track, no arrow buttons, no horizontal bar.
class ThinScrollBars {
public:
    static constexpr int width = 6;

    static void apply(QAbstractScrollArea* area);
};

}  // namespace brimlet
