#pragma once

#include <xcb/xcb.h>

namespace brimlet {

// Where the X server sends the keys now, read the way a user would tell it:
// to a program's window, to one of Brimlet's windows (or the frame the window
// manager put around one, or a window of the window manager's inside that
// frame), or to no window at all (no focus, the root window, a window of the
// window manager's own (one only for input, or one of the client behind its
// check window), a frame without its client, the focus following the
// pointer (PointerRoot) onto the bare desktop where the window manager names
// an active window). Otherwise focus following the pointer is the user's to
// steer and counts as neither. And
// the program's window a window manager would give the keyboard to without
// Brimlet. X11 only. Main thread only.
class KeyboardWhereabouts {
public:
    enum class Place { program, brimlet, nowhere, followsPointer };
    struct Reading {
        Place place = Place::nowhere;
        // The program's own window (with WM_STATE), or Brimlet's top-level
        // window; none otherwise.
        xcb_window_t window = XCB_WINDOW_NONE;
    };

    static Reading now(xcb_connection_t* connection);
    // Whether `window` is a program's window that can have the keyboard: it
    // still exists, is viewable, not minimised, and is none of Brimlet's.
    static bool canTakeTheKeyboard(xcb_connection_t* connection, xcb_window_t window);
    // The program's window in the frame (or top-level window) `topLevel` when
    // it can have the keyboard and asks for it (not a dock, not the desktop,
    // not a window that takes no input); none otherwise.
    static xcb_window_t programIn(xcb_connection_t* connection, xcb_window_t topLevel);
    // Whether `window` and every window around it are mapped.
    static bool isViewable(xcb_connection_t* connection, xcb_window_t window);
    // Whether the top-level window `topLevel` shows the bare desktop: it holds
    // no program's window, or the desktop's.
    static bool showsBareDesktop(xcb_connection_t* connection, xcb_window_t topLevel);
    // The topmost such program's window; none when there is none.
    static xcb_window_t topmostProgram(xcb_connection_t* connection);
};

}  // namespace brimlet
