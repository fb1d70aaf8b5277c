#pragma once

#include <xcb/xcb.h>

namespace brimlet {

// Which X windows are Brimlet's own: its top-level windows, and the frames a
// window manager put around them. Main thread only.
class BrimletWindows {
public:
    // Whether `window` is one of Brimlet's windows or a frame around one.
    static bool contains(xcb_connection_t* connection, xcb_window_t window);
    // The X input focus now (asked of the server: focus given just now counts).
    static xcb_window_t inputFocus(xcb_connection_t* connection);
    // Whether the keyboard goes to no program's window: no focus, the focus
    // following the pointer, or the root window.
    static bool isNowhere(xcb_connection_t* connection, xcb_window_t focus);
};

}  // namespace brimlet
