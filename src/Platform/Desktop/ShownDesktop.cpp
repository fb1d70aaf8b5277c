#include "Platform/Desktop/ShownDesktop.h"

#include <cstdint>
#include <cstdlib>
#include <memory>

#include <QGuiApplication>
#include <xcb/xcb.h>

namespace brimlet {
namespace {

xcb_atom_t internShowingDesktopAtom(xcb_connection_t* connection) {
    static constexpr char name[] = "_NET_SHOWING_DESKTOP";
    auto cookie = xcb_intern_atom(connection, 1, sizeof(name) - 1, name);
    std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(xcb_intern_atom_reply(connection, cookie, nullptr),
                                                                          &std::free);
    return reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
}

bool desktopIsShown(xcb_connection_t* connection, xcb_window_t root, xcb_atom_t atom) {
    auto cookie = xcb_get_property(connection, 0, root, atom, XCB_ATOM_CARDINAL, 0, 1);
    std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> reply(
        xcb_get_property_reply(connection, cookie, nullptr), &std::free);
    if (!reply || reply->format != 32 || xcb_get_property_value_length(reply.get()) < 4) return false;
    return *static_cast<const std::uint32_t*>(xcb_get_property_value(reply.get())) != 0;
}

}  // namespace

void ShownDesktop::end() {
    auto* x11 = qGuiApp != nullptr ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t* connection = x11 != nullptr ? x11->connection() : nullptr;
    if (connection == nullptr) return;
    const xcb_atom_t atom = internShowingDesktopAtom(connection);  // none: no window manager knows the mode
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    if (atom == XCB_ATOM_NONE || !desktopIsShown(connection, root, atom)) return;
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = root;
    message.type = atom;
    message.data.data32[0] = 0;
    xcb_send_event(connection, 0, root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&message));
    xcb_flush(connection);
}

}  // namespace brimlet
