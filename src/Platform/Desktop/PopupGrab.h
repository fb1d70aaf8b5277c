#pragma once

#include <cstdint>

class QWidget;

namespace brimlet {

// The hold Qt gives an open popup on the pointer and the keyboard: the first
// popup of a stack takes both, so that a click anywhere reaches it and closes
// it. While a window must not hold the desktop (a consent card is up), the
// keyboard grab is let go: other programs get their keys, and the popups
// stay open; the pointer stays held, so that a press on another program
// closes them and reaches that program (ForeignPressWatcher). Qt takes the
// grab again when a popup opens or closes, so whoever lets it go does so
// again after each of those.
class PopupGrab {
public:
    // Lets the keyboard go; the popups stay open, and the window of Brimlet
    // that had the keyboard keeps it by the focus. It never moves the
    // keyboard from another program.
    static void release();
    // Grabs both again for the topmost open popup, as Qt does when it opens
    // (the grab brings the keyboard along); does nothing when no popup is open.
    static void restore();
    // Gives a shown popup the keyboard focus of the window system, as a popup
    // without its grab needs for keys to reach it (the window manager does not
    // manage popups, so it cannot be asked to). Stamped with `time` on the X
    // server's clock, the time of the press it answers, the server gives
    // nothing when the keyboard moved since; none (0) stands for now.
    static void focus(QWidget* popup, std::uint32_t time = 0);
    // Whether the window system's keyboard focus is on the shown popup (Qt's
    // own focus window, in popup mode, may name another of the popups).
    static bool hasFocus(QWidget* popup);
};

}  // namespace brimlet
