/*
 * Asks the window manager to activate a window through EWMH's _NET_ACTIVE_WINDOW client message,
 * and sets the input focus directly where the window manager does not list that request.
 * sendRequest builds and sends the message. request serves Brimlet's own widgets, stamped with the
 * user's press time. requestProgramWindow takes a raw X window id, uses the current time and has
 * no fallback.
 */
#include "Platform/Desktop/WindowActivation.h"

#include <QWidget>
#include <xcb/xcb.h>

#include "Platform/Desktop/X11Display.h"

namespace brimlet {
namespace {

// Whether the window manager knows the request; sent when it does.
bool sendRequest(xcb_connection_t* connection, xcb_window_t window, xcb_timestamp_t time) {
    const xcb_atom_t activeWindow = X11Display::atom(connection, "_NET_ACTIVE_WINDOW");
    if (!X11Display::supported(connection, activeWindow)) return false;
    // The requestor's currently active window is left as none.
    constexpr std::uint32_t sourceIndicationUser = 2;
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = window;
    message.type = activeWindow;
    message.data.data32[0] = sourceIndicationUser;
    message.data.data32[1] = time;
    message.data.data32[2] = XCB_WINDOW_NONE;
    // EWMH has the message sent to the root window with these two masks, so that the window
    // manager, which redirects the root's substructure, receives it rather than the target window.
    xcb_send_event(connection, 0, X11Display::root(connection),
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&message));
    xcb_flush(connection);
    return true;
}

}  // namespace

void WindowActivation::request(QWidget* window, std::uint32_t time) {
    xcb_connection_t* connection = X11Display::connection();
    if (connection == nullptr || window == nullptr || !window->isVisible()) return;
    const auto id = static_cast<xcb_window_t>(window->winId());
    if (sendRequest(connection, id, time)) return;
    // POINTER_ROOT decides where focus reverts if the window later becomes unviewable.
    xcb_set_input_focus(connection, XCB_INPUT_FOCUS_POINTER_ROOT, id, time);
    xcb_flush(connection);
}

void WindowActivation::requestProgramWindow(std::uint32_t window) {
    xcb_connection_t* connection = X11Display::connection();
    if (connection != nullptr && window != XCB_WINDOW_NONE) sendRequest(connection, window, XCB_CURRENT_TIME);
}

}  // namespace brimlet
