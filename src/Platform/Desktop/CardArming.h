#pragma once

#include <cstdint>
#include <deque>

#include "Platform/Desktop/DesktopStep.h"

namespace brimlet {

// The press that armed a card, and whether the person has since gone
// elsewhere, judged by the X server's timestamps from what the server told
// Brimlet (DesktopTrail), never by when Brimlet got to read it. After the
// arming press, any of these ends the arming:
// - a press elsewhere: a key no window of Brimlet's got, or a button pressed
//   anywhere but on the card;
// - the pointer leaving the card's frame (the card itself where it has
//   none) for a window outside it, when a press on the card armed it;
// - the window manager naming another program's window active (but for
//   the window it names as Brimlet's own active window goes).
// Pure: it holds no window and asks the server nothing.
class CardArming {
public:
    struct Verdict {
        bool wentElsewhere = false;
        // The window named active since, where the person went; none when
        // no such window was named.
        std::uint32_t wentTo = 0;
    };

    // Armed by the press at `pressTime` (never 0) on the server's clock: on
    // the card `card` inside its frame `frame` (`byPointer`), or, not, the
    // user's own ask for it from another window of Brimlet's.
    CardArming(std::uint32_t pressTime, std::uint32_t card, std::uint32_t frame, bool byPointer);

    std::uint32_t pressTime() const { return pressTime_; }
    // The verdict on `steps`, the trail in the server's order.
    Verdict judge(const std::deque<DesktopStep>& steps) const;

private:
    bool after(const DesktopStep& step) const;
    bool endsIt(const DesktopStep& step, const std::deque<DesktopStep>& steps) const;
    bool brimletGot(const DesktopStep& press, const std::deque<DesktopStep>& steps) const;

    std::uint32_t pressTime_;
    std::uint32_t card_;
    std::uint32_t frame_;
    bool byPointer_;
};

}  // namespace brimlet
