#pragma once

#include <QAbstractNativeEventFilter>
#include <QObject>
#include <QTimer>
#include <xcb/xcb.h>

namespace brimlet {

// Keeps the typing reaching a program while Brimlet shows a window that
// takes no keyboard (a card not armed, an alert the user did not ask for).
// A window manager may still give such a window the X input focus, or one of
// its own windows inside that window's frame; or leave the keyboard on no
// window when the window typed in closes or its program dies. Brimlet then
// gives the keyboard back to the program's window that had it or, when that
// one is gone, to the window the window manager would choose without
// Brimlet: the topmost program's window that takes the keyboard. The same
// when the keyboard falls to no window from Brimlet's own. Never to no
// window; focus following the pointer is left to the pointer. X11 only;
// elsewhere it does nothing. Main thread only.
class StrayFocusGuard : public QObject, public QAbstractNativeEventFilter {
    Q_OBJECT

public:
    explicit StrayFocusGuard(QObject* parent = nullptr);
    ~StrayFocusGuard() override;

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    bool movesTheKeyboard(const void* message) const;
    void checkSoon();
    void check();
    void giveTo(xcb_window_t window);

    bool watching_ = false;
    bool checkQueued_ = false;
    // The window manager may move the keyboard a moment after it tells.
    QTimer checkAgain_;
    xcb_window_t lastProgram_ = XCB_WINDOW_NONE;
    bool brimletHadIt_ = false;
};

}  // namespace brimlet
