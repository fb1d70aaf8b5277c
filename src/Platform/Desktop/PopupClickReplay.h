#pragma once

#include <QPoint>
#include <QWidget>

class QMouseEvent;

namespace brimlet {

// A popup sees the press that lands outside it (it holds the pointer) and
// closes; that click must still reach what the user clicked. A popup keeps one
// of these and hands it its presses and releases:
// - on Brimlet's own widget, the popup closes at the press, and the press and
//   its release are handed to that widget;
// - elsewhere (another program's window, the desktop), the popup closes at the
//   release, and the X server is asked to click there again once the pointer
//   is free (where there is no X server, the popup just closes at the press).
class PopupClickReplay {
public:
    // True when the event was taken care of (the popup may have closed).
    bool handlePress(QWidget* popup, const QMouseEvent* event);
    bool handleRelease(QWidget* popup, const QMouseEvent* event);

    // Whether `event`, delivered to `popup`, lies outside it.
    static bool isOutside(const QWidget* popup, const QMouseEvent* event);
    // Hands the press, and its release, to Brimlet's widget under the pointer.
    static void replay(const QMouseEvent* event);

private:
    bool foreignPress_ = false;
};

}  // namespace brimlet
