#pragma once

#include <QAbstractNativeEventFilter>
#include <QObject>
#include <QTimer>
#include <xcb/xcb.h>

namespace brimlet {

// Tells when the keyboard may have moved: the focus changed for one of
// Brimlet's windows, the root window or a program's window it follows, the
// window manager named another active window, or a window went; and once
// more a moment later, as a window manager may move the focus a moment after
// it tells (awesome names the active window first). Told once the events
// queued now are handled. A fact only: where the keyboard should be is the
// keyboard's owner's to decide. X11 only; elsewhere it never signals. Main
// thread only.
class KeyboardMoveWatcher : public QObject, public QAbstractNativeEventFilter {
    Q_OBJECT

public:
    explicit KeyboardMoveWatcher(QObject* parent = nullptr);
    ~KeyboardMoveWatcher() override;

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

    // Hears the focus changes of `window`, another program's window that has
    // the keyboard, too: a window manager may take the keyboard from it to a
    // window of its own without any other sign (notion, to its frame).
    void follow(xcb_window_t window);

signals:
    void keyboardMayHaveMoved();

private:
    bool movesTheKeyboard(const void* message) const;
    void tellSoon();

    bool watching_ = false;
    bool tellQueued_ = false;
    QTimer tellAgain_;
};

}  // namespace brimlet
