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
};

}  // namespace brimlet
