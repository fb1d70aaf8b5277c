#pragma once

#include <cstdint>

#include <xcb/xcb.h>

namespace brimlet {

// The user's own presses anywhere on the desktop, as the X server reports
// them to a client listening on the root window (XInput 2's raw key and
// button presses, which come whichever window has the keyboard and whoever
// holds a grab): how many so far, and whether the last click was on the bare
// desktop. A key held down, repeating, and the wheel are no press. X11 with
// XInput 2.1 or later only; elsewhere it hears none. Main thread only.
class DesktopPresses {
public:
    // Starts listening on `connection`'s root window; false when the server
    // offers no raw events.
    bool listen(xcb_connection_t* connection);
    enum class Press { none, key, click };
    // Counts `event` when it is such a press; which it was.
    Press heard(xcb_connection_t* connection, const xcb_generic_event_t* event);

    std::uint64_t count() const { return count_; }
    // The last button press was on the bare desktop: on no program's window
    // and none of Brimlet's.
    bool lastClickOnBareDesktop() const { return lastClickOnBareDesktop_; }

private:
    std::uint8_t opcode_ = 0;
    std::uint64_t count_ = 0;
    bool lastClickOnBareDesktop_ = false;
};

}  // namespace brimlet
