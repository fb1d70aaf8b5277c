#pragma once

#include <QRect>

class QWidget;

namespace brimlet {

// Where one of Brimlet's windows lies on the screen, as the X server has it:
// the window itself, not a frame around it. Qt's frame geometry is the
// toolkit's guess, from the window's ancestor below the root window; where a
// window manager keeps every frame in a window over the whole screen (a
// virtual root Qt does not know) that guess is the whole screen. Main thread
// only.
class WindowOnScreen {
public:
    // `window`'s own rectangle on the screen in Qt's coordinates (those of
    // QCursor::pos() and of mouse events): its X window's place translated
    // to the root window, and its size. Without X, or while the window has
    // no X window, its geometry as Qt has it.
    static QRect of(const QWidget* window);
};

}  // namespace brimlet
