#pragma once

#include <QPoint>
#include <QWidget>

class QMouseEvent;

namespace brimlet {

// A popup sees the press that lands outside it (it holds the pointer) and
// closes; that press must still reach what the user clicked. After the popup
// has closed, `replay` hands the press, and its release, to Brimlet's widget
// under the pointer. Windows of other programs cannot be reached this way.
class PopupClickReplay {
public:
    // Whether `event`, delivered to `popup`, lies outside it.
    static bool isOutside(const QWidget* popup, const QMouseEvent* event);
    static void replay(const QMouseEvent* event);
};

}  // namespace brimlet
