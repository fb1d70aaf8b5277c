#pragma once

class QWidget;

namespace brimlet {

// Tells the window manager what a window of Brimlet's is (EWMH's
// _NET_WM_WINDOW_TYPE), before it maps: a question or an alert is a dialog,
// placed and stacked as one rather than as an application's main window.
// X11 only; elsewhere it does nothing.
class WindowTypeHint {
public:
    static void setDialog(QWidget* window);
};

}  // namespace brimlet
