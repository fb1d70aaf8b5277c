#pragma once

#include <QObject>

namespace brimlet {

// Tells the window manager, before each of Brimlet's windows that shows
// without being activated (a consent card, an alert) maps, what it is: a
// dialog (WindowTypeHint) that takes the keyboard only when the user's own
// press just asked for it, a card never until its rule arms it (InputHint).
// Qt tells the rest: above the others (_NET_WM_STATE_ABOVE) and a user time
// of 0 (_NET_WM_USER_TIME), so that focus-stealing prevention keeps it
// unfocused at the map. A card the user did not just ask for maps as a tab
// in the background where the window manager would show it as a tab over the
// window typed in (BackgroundTab). Made on the GUI thread; it watches every
// event of the application.
class WindowManagerHints : public QObject {
    Q_OBJECT

public:
    explicit WindowManagerHints(QObject* parent = nullptr);
    ~WindowManagerHints() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

}  // namespace brimlet
