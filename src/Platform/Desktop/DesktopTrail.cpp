#include "Platform/Desktop/DesktopTrail.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QWindow>
#include <xcb/xcb.h>
#include <xcb/xinput.h>

#include "Platform/Desktop/BrimletWindows.h"
#include "Platform/Desktop/KeyboardWhereabouts.h"
#include "Platform/Desktop/X11Display.h"

namespace brimlet {
namespace {

using Kind = DesktopStep::Kind;

// Buttons 4 to 7 are the wheel's.
constexpr std::uint32_t lastButton = 3;

std::uint32_t readActiveWindow(xcb_connection_t* connection, xcb_atom_t atom) {
    return X11Display::property32(connection, X11Display::root(connection), atom, XCB_ATOM_WINDOW)
        .value_or(XCB_WINDOW_NONE);
}

// Whether (x, y), in the server's pixels from the top left of Brimlet's
// window `id`, lies on it.
bool liesOn(xcb_window_t id, int x, int y) {
    for (const QWindow* window : QGuiApplication::allWindows()) {
        if (window->handle() == nullptr || window->winId() != id) continue;
        const QSizeF size = QSizeF(window->size()) * window->devicePixelRatio();
        return x >= 0 && y >= 0 && x < size.width() && y < size.height();
    }
    return false;
}

// The pointer went out of `window` for a window outside it, not into one
// inside it, and not as a grab began or ended.
bool leavesForOutside(std::uint8_t mode, std::uint8_t detail) {
    return mode == XCB_NOTIFY_MODE_NORMAL && detail != XCB_NOTIFY_DETAIL_INFERIOR;
}

}  // namespace

DesktopTrail::DesktopTrail(QObject* parent) : QObject(parent) {
    xcb_connection_t* connection = X11Display::connection();
    if (connection == nullptr) return;
    if (const xcb_query_extension_reply_t* input = xcb_get_extension_data(connection, &xcb_input_id);
        input != nullptr && input->present)
        inputOpcode_ = input->major_opcode;
    activeWindowAtom_ = X11Display::atom(connection, "_NET_ACTIVE_WINDOW");
    activeWindow_ = readActiveWindow(connection, activeWindowAtom_);
    activeWasBrimlets_ = activeWindow_ != XCB_WINDOW_NONE && BrimletWindows::contains(connection, activeWindow_);
    X11Display::listenOnRoot(connection, XCB_EVENT_MASK_PROPERTY_CHANGE);
    QCoreApplication::instance()->installNativeEventFilter(this);
    listening_ = true;
}

DesktopTrail::~DesktopTrail() {
    if (listening_ && QCoreApplication::instance()) QCoreApplication::instance()->removeNativeEventFilter(this);
}

void DesktopTrail::watchCrossings(std::uint32_t window) {
    if (!listening_ || window == XCB_WINDOW_NONE || !watched_.insert(window).second) return;
    X11Display::listenOn(X11Display::connection(), window, XCB_EVENT_MASK_LEAVE_WINDOW);
}

bool DesktopTrail::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
    if (eventType == "xcb_generic_event_t") take(message);
    return false;
}

// An event another client sent (its top bit set) is that client's word, not
// the server's.
void DesktopTrail::take(const void* message) {
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    if ((event->response_type & 0x80) != 0) return;
    switch (event->response_type) {
    case XCB_GE_GENERIC: takeInputEvent(message); return;
    case XCB_KEY_PRESS:
        add({.kind = Kind::keyInBrimlet, .time = static_cast<const xcb_key_press_event_t*>(message)->time});
        return;
    case XCB_BUTTON_PRESS: {
        const auto* press = static_cast<const xcb_button_press_event_t*>(message);
        if (press->detail > lastButton) return;
        add({.kind = Kind::clickInBrimlet,
             .time = press->time,
             .window = liesOn(press->event, press->event_x, press->event_y) ? press->event : 0});
        return;
    }
    case XCB_LEAVE_NOTIFY: {
        const auto* leave = static_cast<const xcb_leave_notify_event_t*>(message);
        if (leavesForOutside(leave->mode, leave->detail))
            add({.kind = Kind::pointerLeft, .time = leave->time, .window = leave->event});
        return;
    }
    case XCB_PROPERTY_NOTIFY: {
        const auto* change = static_cast<const xcb_property_notify_event_t*>(message);
        if (change->atom == activeWindowAtom_ && change->window == X11Display::root(X11Display::connection()))
            takeActiveWindow(change->time);
        return;
    }
    default: return;
    }
}

// XInput 2's events: the raw presses of the whole desktop, and the presses
// and crossings of Brimlet's windows where Qt hears them so.
void DesktopTrail::takeInputEvent(const void* message) {
    const auto* generic = static_cast<const xcb_ge_generic_event_t*>(message);
    if (inputOpcode_ == 0 || generic->extension != inputOpcode_) return;
    switch (generic->event_type) {
    case XCB_INPUT_RAW_KEY_PRESS: {
        const auto* raw = static_cast<const xcb_input_raw_key_press_event_t*>(message);
        if ((raw->flags & XCB_INPUT_KEY_EVENT_FLAGS_KEY_REPEAT) == 0) add({.kind = Kind::keyPress, .time = raw->time});
        return;
    }
    case XCB_INPUT_RAW_BUTTON_PRESS: {
        const auto* raw = static_cast<const xcb_input_raw_button_press_event_t*>(message);
        if (raw->detail <= lastButton) add({.kind = Kind::buttonPress, .time = raw->time});
        return;
    }
    case XCB_INPUT_KEY_PRESS:
        add({.kind = Kind::keyInBrimlet, .time = static_cast<const xcb_input_key_press_event_t*>(message)->time});
        return;
    case XCB_INPUT_BUTTON_PRESS: {
        const auto* press = static_cast<const xcb_input_button_press_event_t*>(message);
        if (press->detail > lastButton) return;
        // Positions are fixed-point numbers, 16 bits of them behind the point.
        const bool on = liesOn(press->event, press->event_x >> 16, press->event_y >> 16);
        add({.kind = Kind::clickInBrimlet, .time = press->time, .window = on ? press->event : 0});
        return;
    }
    case XCB_INPUT_LEAVE: {
        const auto* leave = static_cast<const xcb_input_leave_event_t*>(message);
        if (leavesForOutside(leave->mode, leave->detail))
            add({.kind = Kind::pointerLeft, .time = leave->time, .window = leave->event});
        return;
    }
    default: return;
    }
}

// Only a change counts: window managers write the same window again.
void DesktopTrail::takeActiveWindow(std::uint32_t time) {
    xcb_connection_t* connection = X11Display::connection();
    const std::uint32_t active = readActiveWindow(connection, activeWindowAtom_);
    if (active == activeWindow_) return;
    const bool inPlaceOfBrimlets = activeWasBrimlets_ && !KeyboardWhereabouts::isViewable(connection, activeWindow_);
    activeWindow_ = active;
    activeWasBrimlets_ = active != XCB_WINDOW_NONE && BrimletWindows::contains(connection, active);
    add({.kind = Kind::activeNamed,
         .time = time,
         .window = active,
         .brimlets = activeWasBrimlets_,
         .inPlaceOfBrimlets = inPlaceOfBrimlets});
}

void DesktopTrail::add(DesktopStep step) {
    steps_.push_back(step);
    if (steps_.size() > kept) steps_.pop_front();
    emit stepped();
}

}  // namespace brimlet
