#pragma once

class QWidget;

namespace brimlet {

// Tells the window manager whether a window takes the keyboard (ICCCM's
// WM_HINTS input field, through Qt's Qt::WindowDoesNotAcceptFocus). A window
// that says no is never given the keyboard by the window manager: not as it
// maps, not after another window closes or is minimised, not as the pointer
// comes onto it; the WM_TAKE_FOCUS the window manager offers instead is not
// taken up, and Qt refuses to activate it. Set before the window is shown,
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
