/*
 * Reads the X server's current time by appending zero bytes to a property of a hidden input-only
 * window and taking the time from the PropertyNotify that answers. The constructor makes the
 * window and installs the native filter, `request` counts an ask and sends the append, and the
 * filter counts the answers down. It emits `stamped` only for the answer that leaves nothing
 * pending, so a run of asks gives one signal. Without an X connection or the atom, no window is
 * made and nothing is ever stamped.
 */
#include "Platform/Desktop/ServerTimeStamp.h"

#include <QCoreApplication>
#include <xcb/xcb.h>

#include "Platform/Desktop/X11Display.h"

namespace brimlet {

ServerTimeStamp::ServerTimeStamp(QObject* parent) : QObject(parent) {
    xcb_connection_t* connection = X11Display::connection();
    // Leaves `window_` at 0, so `available()` stays false and no filter is installed.
    if (connection == nullptr) return;
    atom_ = X11Display::atom(connection, "_BRIMLET_SERVER_TIME");
    if (atom_ == XCB_ATOM_NONE) return;
    // Never mapped: no other client has a reason to look at it.
    window_ = xcb_generate_id(connection);
    const std::uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_create_window(connection, XCB_COPY_FROM_PARENT, window_, X11Display::root(connection), -1, -1, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &events);
    xcb_flush(connection);
    QCoreApplication::instance()->installNativeEventFilter(this);
}

ServerTimeStamp::~ServerTimeStamp() {
    // Not available means the filter was never installed and no window exists.
    if (!available()) return;
    if (QCoreApplication::instance() != nullptr) QCoreApplication::instance()->removeNativeEventFilter(this);
    // With the connection gone, the server has destroyed the window already.
    if (xcb_connection_t* connection = X11Display::connection()) {
        xcb_destroy_window(connection, window_);
        xcb_flush(connection);
    }
}

void ServerTimeStamp::request() {
    if (!available()) return;
    xcb_connection_t* connection = X11Display::connection();
    if (connection == nullptr) return;
    // Counted before sending, so the answer cannot be taken for an answer to nobody.
    ++pending_;
    // Appending nothing changes nothing but still makes the server tell of it.
    xcb_change_property(connection, XCB_PROP_MODE_APPEND, window_, atom_, XCB_ATOM_INTEGER, 32, 0, nullptr);
    xcb_flush(connection);
}

bool ServerTimeStamp::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
    if (eventType != "xcb_generic_event_t") return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    // Masking 0x80 also takes events that another client sent with SendEvent.
    if ((event->response_type & ~0x80) != XCB_PROPERTY_NOTIFY) return false;
    const auto* change = reinterpret_cast<const xcb_property_notify_event_t*>(event);
    // Notices for other windows or other properties, or with nothing pending, go on to Qt
    // untouched.
    if (change->window != window_ || change->atom != atom_ || pending_ == 0) return false;
    // With two asks pending, the first notice takes the count from 2 to 1 and tells nothing; the
    // second takes it to 0 and emits its own time.
    if (--pending_ == 0) emit stamped(change->time);
    return true;
}

}  // namespace brimlet
