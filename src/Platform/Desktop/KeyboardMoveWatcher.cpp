/*
 * Turns raw X events into the keyboardMayHaveMoved signal. The constructor selects focus changes
 * on the root and installs the object as a native event filter. Events that may move the keyboard
 * go to tellSoon, which emits once the events queued now are handled, and again from a single-shot
 * timer. watching_ is set only when a connection exists, and follow and the destructor act only
 * then.
 */
#include "Platform/Desktop/KeyboardMoveWatcher.h"

#include <QCoreApplication>

#include "Platform/Desktop/X11Display.h"

namespace brimlet {
namespace {

constexpr std::chrono::milliseconds tellAgainAfter{120};

}  // namespace

KeyboardMoveWatcher::KeyboardMoveWatcher(QObject* parent) : QObject(parent) {
    xcb_connection_t* connection = X11Display::connection();
    if (connection == nullptr) return;
    tellAgain_.setSingleShot(true);
    tellAgain_.setInterval(tellAgainAfter);
    connect(&tellAgain_, &QTimer::timeout, this, &KeyboardMoveWatcher::keyboardMayHaveMoved);
    X11Display::listenOnRoot(connection, XCB_EVENT_MASK_FOCUS_CHANGE);
    QCoreApplication::instance()->installNativeEventFilter(this);
    watching_ = true;
}

KeyboardMoveWatcher::~KeyboardMoveWatcher() {
    if (watching_ && QCoreApplication::instance()) QCoreApplication::instance()->removeNativeEventFilter(this);
}

void KeyboardMoveWatcher::follow(xcb_window_t window) {
    if (watching_ && window != XCB_WINDOW_NONE)
        X11Display::listenOn(X11Display::connection(), window, XCB_EVENT_MASK_FOCUS_CHANGE);
}

bool KeyboardMoveWatcher::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
    if (eventType == "xcb_generic_event_t" && movesTheKeyboard(message)) tellSoon();
    // Returns false so that Qt still handles every event this filter looks at.
    return false;
}

bool KeyboardMoveWatcher::movesTheKeyboard(const void* message) const {
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    xcb_connection_t* connection = X11Display::connection();
    // Masks off the high bit, which marks events sent by another client, so those count too.
    switch (event->response_type & ~0x80) {
    case XCB_FOCUS_IN:
    case XCB_FOCUS_OUT: return true;
    case XCB_UNMAP_NOTIFY:
        // Counts only notifications reported to the root window, not those heard on windows it
        // follows.
        return reinterpret_cast<const xcb_unmap_notify_event_t*>(event)->event == X11Display::root(connection);
    case XCB_DESTROY_NOTIFY:
        return reinterpret_cast<const xcb_destroy_notify_event_t*>(event)->event == X11Display::root(connection);
    case XCB_PROPERTY_NOTIFY: {
        const auto* change = reinterpret_cast<const xcb_property_notify_event_t*>(event);
        return change->window == X11Display::root(connection) &&
               change->atom == X11Display::atom(connection, "_NET_ACTIVE_WINDOW");
    }
    default: return false;
    }
}

void KeyboardMoveWatcher::tellSoon() {
    // Restarted on every call, so the second signal comes 120 ms after the last event of a burst.
    tellAgain_.start();
    // Events that arrive before the zero-delay call runs share a single emission.
    if (tellQueued_) return;
    tellQueued_ = true;
    QTimer::singleShot(0, this, [this] {
        tellQueued_ = false;
        emit keyboardMayHaveMoved();
    });
}

}  // namespace brimlet
