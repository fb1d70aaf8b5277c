#pragma once

class QWidget;

namespace brimlet {

// Tells the window manager whether a window takes the keyboard, the ICCCM
// way: WM_HINTS' input field (through Qt's Qt::WindowDoesNotAcceptFocus) and
// WM_TAKE_FOCUS listed in WM_PROTOCOLS or not. A window that says no to both
// is left out of the window manager's focus order: not given the keyboard as
// it maps, after another window closes or is minimised, or as the pointer
// comes onto it; and Qt refuses to activate it. Set before the window is shown,
// and again when the window is to take the keyboard. X11 only; elsewhere it
// does nothing.
class InputHint {
public:
    static void set(QWidget* window, bool takesKeyboard);
    // Whether the window told it takes no keyboard; such a window is never
    // to be activated (Qt warns and refuses) until it is told otherwise.
    static bool declines(const QWidget* window);
};

}  // namespace brimlet
