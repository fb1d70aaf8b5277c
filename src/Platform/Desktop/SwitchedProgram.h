#pragma once

#include <cstdint>

#include <xcb/xcb.h>

namespace brimlet {

// The program's window the user went to over the open popovers (a task
// bar's switch the window manager granted, a click on it, the window manager
// naming it active): it keeps the keyboard through what the popovers'
// closing makes the window manager do. Their hold on the pointer ends as
// they close, which the X server tells as the pointer coming onto the window
// under it; a window manager whose focus follows the pointer may act on that
// (ctwm under its VirtualScreens gives the keyboard to the root, or to the
// tray under the pointer). So until the user presses anything or moves the
// pointer, a keyboard that goes from the window to no window, or to a window
// that takes no keyboard, is given back to it, at most `mostReturns` times.
// One that goes to another program's window that takes the keyboard is the
// window manager's choice, and ends it. Facts come from the keyboard's
// owner, which calls it. X11 only. Main thread only.
class SwitchedProgram {
public:
    static constexpr int mostReturns = 3;

    // The user went to `window` over the open popovers, when their presses on
    // the desktop numbered `presses`.
    void start(xcb_window_t window, std::uint64_t presses);
    void end() { window_ = XCB_WINDOW_NONE; }
    // The keyboard may have moved; the user's presses number `presses` now.
    // Whether it was given back to the window.
    bool keyboardMayHaveMoved(std::uint64_t presses);

private:
    bool stillKept(xcb_connection_t* connection, std::uint64_t presses) const;

    xcb_window_t window_ = XCB_WINDOW_NONE;
    std::uint64_t presses_ = 0;
    std::int16_t pointerX_ = 0;
    std::int16_t pointerY_ = 0;
    int returns_ = 0;
};

}  // namespace brimlet
