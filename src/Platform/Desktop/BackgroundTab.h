#pragma once

class QWidget;

namespace brimlet {

// notion shows every new window as a tab of the frame the user works in, over
// the window shown there, which it hides with the keyboard (to the frame, so
// that a key typed then reaches no window). Its one rule a program can follow
// to keep from that: a window that asks to start iconic (ICCCM's initial
// state in WM_HINTS) it adds as a tab in the background, leaving the window
// in use shown and the keyboard with it (and shows it still in a frame that
// has nothing else). Other window managers minimise such a window, so it is
// asked for only where the window manager names itself notion (on its EWMH
// check window). X11 only; elsewhere it does nothing. Main thread only.
class BackgroundTab {
public:
    // Whether the window manager running shows new windows so.
    static bool windowManagerTabsNewWindows();
    // Has `window`, made but not yet mapped, map as a tab in the background.
    static void mapInTheBackground(QWidget* window);
    // Whether `window` asks to map so.
    static bool mapsInTheBackground(const QWidget* window);
};

}  // namespace brimlet
