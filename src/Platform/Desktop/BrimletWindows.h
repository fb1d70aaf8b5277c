#pragma once

#include <xcb/xcb.h>

namespace brimlet {

// Which X windows are Brimlet's own: its top-level windows, the frames a
// window manager put around them, and what the window manager keeps inside
// those frames. Main thread only.
class BrimletWindows {
public:
    // Whether `window` is one of Brimlet's windows, a frame around one, or a
    // window inside such a frame (awesome gives the keyboard to a window of
    // its own there).
    static bool contains(xcb_connection_t* connection, xcb_window_t window);
    // Brimlet's top-level window in the frame (or top-level window) `topLevel`;
    // none when it holds none of Brimlet's.
    static xcb_window_t windowIn(xcb_connection_t* connection, xcb_window_t topLevel);
    // The X input focus now (asked of the server: focus given just now counts).
    static xcb_window_t inputFocus(xcb_connection_t* connection);
    // Whether the keyboard goes to no program's window: no focus, the focus
    // following the pointer, or the root window.
    static bool isNowhere(xcb_connection_t* connection, xcb_window_t focus);
};

}  // namespace brimlet
