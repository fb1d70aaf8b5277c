#pragma once

namespace brimlet {

// The window manager's "show desktop" mode (EWMH's _NET_SHOWING_DESKTOP): it
// hides every window, and keeps hiding the ones that come while it lasts.
// X11 only; elsewhere it does nothing.
class ShownDesktop {
public:
    // Asks the window manager to end the mode, as a pager does, when it is
    // on: the windows it hid show again where they were, and one shown now
    // shows at all. The keyboard stays where the window manager puts it.
    static void end();
};

}  // namespace brimlet
