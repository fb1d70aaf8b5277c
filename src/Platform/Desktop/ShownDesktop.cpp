/*
 * Ends the window manager's show-desktop mode by sending the root window a _NET_SHOWING_DESKTOP
 * client message with 0, but only when the root's property says the mode is on.
 */
#include "Platform/Desktop/ShownDesktop.h"

#include <cstdint>
#include <cstdlib>
#include <memory>

#include <QGuiApplication>
#include <xcb/xcb.h>

#include "Platform/Desktop/X11Display.h"

namespace brimlet {
namespace {

bool desktopIsShown(xcb_connection_t* connection, xcb_window_t root, xcb_atom_t atom) {
    // A missing or unreadable property counts as off through value_or(0), so then no message is
    // sent.
    return X11Display::property32(connection, root, atom, XCB_ATOM_CARDINAL).value_or(0) != 0;
}

}  // namespace

void ShownDesktop::end() {
    xcb_connection_t* connection = X11Display::connection();
    if (connection == nullptr) return;
    // None: no window manager knows the mode.
    const xcb_atom_t atom = X11Display::atom(connection, "_NET_SHOWING_DESKTOP", true);
    const xcb_window_t root = X11Display::root(connection);
    if (atom == XCB_ATOM_NONE || !desktopIsShown(connection, root, atom)) return;
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = root;
    message.type = atom;
    message.data.data32[0] = 0;
    // Sent to the root with both substructure masks and propagate 0, so the window manager, which
    // selects them there, receives it.
    xcb_send_event(connection, 0, root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&message));
    xcb_flush(connection);
}

}  // namespace brimlet
