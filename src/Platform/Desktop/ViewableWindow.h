#pragma once

class QWidget;

namespace brimlet {

// Whether a shown window is really on screen. Qt counts a window shown that
// the window manager took off the screen: minimised, behind the shown
// desktop, on another workspace, unmapped by another program.
class ViewableWindow {
public:
    // On X11, whether the window and every window around it (the window
    // manager's frame) are mapped; elsewhere, whether Qt has it exposed.
    static bool isViewable(const QWidget* window);
    // On X11, whether the window manager keeps the window iconic (ICCCM's
    // WM_STATE): minimised, or a tab in the background. Qt counts as
    // minimised only a window the window manager had shown first.
    static bool isIconic(const QWidget* window);
};

}  // namespace brimlet
