#pragma once

#include <QObject>

namespace brimlet {

// A press on another program's window while Brimlet's popups are open (the
// popups hold the pointer, so the X server reports it to Brimlet): the
// popups close, that program gets the click, and the keyboard goes to it.
// The window manager may count that program active all along (a popup took
// the input focus without it), so the keyboard is handed to it here rather
// than left to the window manager. A popover handles such a press itself
// (it closes and hands the click on); a consent card over the popovers
// closes none, so here they close as another program's window coming up
// closes them, the card going to a window of its own. X11 only; elsewhere it
// does nothing. Made on the GUI thread; it watches every event of the
// application.
class ForeignPressWatcher : public QObject {
    Q_OBJECT

public:
    explicit ForeignPressWatcher(QObject* parent = nullptr);
    ~ForeignPressWatcher() override;

signals:
    // The popups are closing for another program the user pressed on.
    void otherProgramPressed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool pressed_ = false;    // a press on another program, its release to come
    bool heldBack_ = false;   // that press was kept from the card over the popovers
};

}  // namespace brimlet
