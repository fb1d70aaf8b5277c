#pragma once

#include <xcb/xcb.h>

namespace brimlet {

// Which X windows are Brimlet's own: its top-level windows, the windows
// that hold one of them up to the frame a window manager put around it (a
// tray's windows holding Brimlet's icon are among them), and what the window
// manager keeps inside that frame. Never a window that also holds another
// program's window (a window manager's frame with tabs, or the window it
// lays over the whole screen to hold every window in, such as a virtual
// root): the frame of Brimlet's window is its farthest ancestor below those.
// Main thread only.
class BrimletWindows {
public:
    // Whether `window` is one of Brimlet's windows, its frame, or a window
    // inside that frame (awesome gives the keyboard to a window of its own
    // there).
    static bool contains(xcb_connection_t* connection, xcb_window_t window);
    // Brimlet's top-level window whose frame is `window` or holds it; none
    // when it is none of Brimlet's.
    static xcb_window_t windowHolding(xcb_connection_t* connection, xcb_window_t window);
    // The frame around Brimlet's own window `window` (as above: never one
    // that also holds another program's window); `window` itself when it
    // has none, or is gone.
    static xcb_window_t frameAround(xcb_connection_t* connection, xcb_window_t window);
    // The X input focus now (asked of the server: focus given just now counts).
    static xcb_window_t inputFocus(xcb_connection_t* connection);
    // Whether the keyboard goes to no program's window: no focus, the focus
    // following the pointer, or the root window.
    static bool isNowhere(xcb_connection_t* connection, xcb_window_t focus);
};

}  // namespace brimlet
