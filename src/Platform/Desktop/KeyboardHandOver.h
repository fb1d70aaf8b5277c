#pragma once

#include <xcb/xcb.h>

namespace brimlet {

// Hands the keyboard to the program the user went to, when Brimlet's popups
// close for it and the keyboard would stay with Brimlet or reach no window:
// the window manager may count that program's window active all along (a
// popup took the input focus without it) and so give it nothing. Never takes
// the keyboard from a program that has it. X11 only. Main thread only.
class KeyboardHandOver {
public:
    // To `window`, a program's window that is not Brimlet's.
    static void to(xcb_window_t window);
    // To the program's window under the pointer, if there is one.
    static void toWindowUnderPointer();
    // The program's window under the pointer (a window with WM_STATE, in its
    // frame): none over the bare desktop or over Brimlet's own windows.
    static xcb_window_t programUnderPointer();
};

}  // namespace brimlet
