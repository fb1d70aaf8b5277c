#include "Platform/Desktop/ForeignFocusWatcher.h"

#include <QCoreApplication>
#include <QTimer>
#include <xcb/xcb.h>

#include "Platform/Desktop/BrimletWindows.h"
#include "Platform/Desktop/X11Display.h"

namespace brimlet {

ForeignFocusWatcher::ForeignFocusWatcher(QObject* parent) : QObject(parent) {
    if (X11Display::connection() == nullptr) return;
    // Qt selects the focus changes of its windows already.
    QCoreApplication::instance()->installNativeEventFilter(this);
    watching_ = true;
}

ForeignFocusWatcher::~ForeignFocusWatcher() {
    if (watching_ && QCoreApplication::instance()) QCoreApplication::instance()->removeNativeEventFilter(this);
}

bool ForeignFocusWatcher::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
    if (eventType != "xcb_generic_event_t") return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    if ((event->response_type & ~0x80) != XCB_FOCUS_OUT) return false;
    const auto* focusOut = reinterpret_cast<const xcb_focus_out_event_t*>(event);
    // Focus moving inside the window, or a grab's start and end, moves no
    // keyboard between programs.
    if (focusOut->detail == XCB_NOTIFY_DETAIL_INFERIOR || focusOut->detail == XCB_NOTIFY_DETAIL_POINTER ||
        focusOut->mode == XCB_NOTIFY_MODE_GRAB || focusOut->mode == XCB_NOTIFY_MODE_UNGRAB)
        return false;
    // Asked once the events queued now are handled: the focus may be passing
    // between Brimlet's own windows.
    if (!checkQueued_) {
        checkQueued_ = true;
        QTimer::singleShot(0, this, &ForeignFocusWatcher::checkTheFocus);
    }
    return false;
}

void ForeignFocusWatcher::checkTheFocus() {
    checkQueued_ = false;
    xcb_connection_t* connection = X11Display::connection();
    if (connection == nullptr) return;
    const xcb_window_t focus = BrimletWindows::inputFocus(connection);
    if (BrimletWindows::isNowhere(connection, focus) || BrimletWindows::contains(connection, focus)) return;
    emit otherProgramTookTheKeyboard(focus);
}

}  // namespace brimlet
