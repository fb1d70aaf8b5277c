#pragma once

class QWidget;

namespace brimlet {

// Keeps a window on every workspace (virtual desktop) of the window manager,
// so that switching workspaces leaves it in sight, and shows it on the one
// shown now. X11 only (EWMH's _NET_WM_STATE_STICKY and _NET_WM_DESKTOP);
// elsewhere it does nothing.
class AllWorkspaces {
public:
    // Called before the window is shown: the window manager reads the
    // workspace of a window when it maps it.
    static void place(QWidget* window);
};

}  // namespace brimlet
