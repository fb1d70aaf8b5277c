#pragma once

#include <cstdint>

class QWidget;

namespace brimlet {

// Asks the window manager to give one of Brimlet's own windows the keyboard
// in the way every window manager follows: EWMH's _NET_ACTIVE_WINDOW request,
// marked as the user's own (source indication 2, as a task bar sends it), so
// that focus-stealing prevention does not hold it back; where the window
// manager knows no such request, the input focus is set directly. Only for a
// window the user asked for. X11 only; elsewhere it does nothing.
class WindowActivation {
public:
    // Stamped with `time` on the X server's clock, the time of the user's
    // press that asked for it; none (0) stands for now.
    static void request(QWidget* window, std::uint32_t time = 0);
    // The same request for another program's window, the one the user typed
    // in: for a window the window manager hid behind one of Brimlet's that
    // came unasked, which only the window manager can show again. Nothing
    // where it knows no such request.
    static void requestProgramWindow(std::uint32_t window);
};

}  // namespace brimlet
