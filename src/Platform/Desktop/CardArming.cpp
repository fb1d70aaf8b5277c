#include "Platform/Desktop/CardArming.h"

#include <algorithm>

namespace brimlet {
namespace {

// The window manager named another program's window active, and not merely
// because Brimlet's own active window went.
bool namesAnotherProgram(const DesktopStep& step) {
    return step.window != 0 && !step.brimlets && !step.inPlaceOfBrimlets;
}

}  // namespace

CardArming::CardArming(std::uint32_t pressTime, std::uint32_t card, std::uint32_t frame, bool byPointer)
    : pressTime_(pressTime), card_(card), frame_(frame != 0 ? frame : card), byPointer_(byPointer) {}

CardArming::Verdict CardArming::judge(const std::deque<DesktopStep>& steps) const {
    Verdict verdict;
    for (const DesktopStep& step : steps) {
        if (!after(step)) continue;
        if (endsIt(step, steps)) verdict.wentElsewhere = true;
        if (step.kind == DesktopStep::Kind::activeNamed && namesAnotherProgram(step)) verdict.wentTo = step.window;
    }
    if (!verdict.wentElsewhere) verdict.wentTo = 0;
    return verdict;
}

// The server's clock wraps (about every 49 days): later means less than
// half its round ahead.
bool CardArming::after(const DesktopStep& step) const {
    return static_cast<std::int32_t>(step.time - pressTime_) > 0;
}

bool CardArming::endsIt(const DesktopStep& step, const std::deque<DesktopStep>& steps) const {
    switch (step.kind) {
    case DesktopStep::Kind::keyPress:
    case DesktopStep::Kind::buttonPress: return !brimletGot(step, steps);
    case DesktopStep::Kind::pointerLeft: return byPointer_ && step.window == frame_;
    case DesktopStep::Kind::activeNamed: return namesAnotherProgram(step);
    case DesktopStep::Kind::keyInBrimlet:
    case DesktopStep::Kind::clickInBrimlet: return false;
    }
    return false;
}

// A press and Brimlet's own event of it carry the same time; which of the
// two the server tells first is its own matter.
bool CardArming::brimletGot(const DesktopStep& press, const std::deque<DesktopStep>& steps) const {
    return std::ranges::any_of(steps, [&](const DesktopStep& step) {
        if (step.time != press.time) return false;
        if (press.kind == DesktopStep::Kind::keyPress) return step.kind == DesktopStep::Kind::keyInBrimlet;
        return step.kind == DesktopStep::Kind::clickInBrimlet && step.window == card_;
    });
}

}  // namespace brimlet
