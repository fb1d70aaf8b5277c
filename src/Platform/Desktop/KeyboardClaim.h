#pragma once

#include <cstdint>

#include <QPointer>
#include <xcb/xcb.h>

namespace brimlet {

class CardAnswerGate;

// A card the user's own press just armed, until it holds the keyboard. The
// card asks the window manager for the keyboard as it is armed, in the same
// breath as it tells it that it now takes the keyboard; a window manager may
// handle that ask before it reads the new hints (enlightenment reads a
// window's hints only once it has handled every event queued, so on a busy
// machine it finds the card still taking no keyboard and gives it nothing,
// nor ever looks again). So the card is asked for again each time the window
// manager acts on it or on the keyboard, until it holds the keyboard; each
// ask the card's own (CardAnswerGate::askAgain: judged first, stamped with
// the time of that press); never once the user pressed anything since (the
// keyboard stays where that press leaves it) or went to another window
// (pointer focus, a program's own request), once the card is no longer armed
// or shown, or after `mostAsks` asks: a window manager that refuses them
// leaves the keyboard where it was. Facts come from the keyboard's owner,
// which calls it. Main thread only.
class KeyboardClaim {
public:
    static constexpr int mostAsks = 6;

    // `gate`'s card, armed, asked for the keyboard just now, when the user's
    // presses on the desktop numbered `presses`.
    void start(CardAnswerGate* gate, std::uint64_t presses);
    // Whether a card's claim is under way.
    bool active() const { return !gate_.isNull(); }
    // Whether `change` is the window manager's own on the card's window (its
    // state, its frame, its workspace, what it allows).
    bool isWindowManagersChange(const xcb_property_notify_event_t* change) const;
    // The window manager acted; the user's presses number `presses` now. The
    // card is asked for again when it still waits for the keyboard.
    void windowManagerActed(std::uint64_t presses);
    // The user went to another window: the card is not asked for again.
    void end() { gate_.clear(); }

private:
    bool stillWaits(std::uint64_t presses) const;

    QPointer<CardAnswerGate> gate_;
    xcb_window_t window_ = XCB_WINDOW_NONE;
    std::uint64_t presses_ = 0;
    int asks_ = 0;
    // The properties a window manager sets on the windows it manages.
    xcb_atom_t windowManagersAtoms_[5] = {};
};

}  // namespace brimlet
