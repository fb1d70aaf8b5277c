#include "Platform/Desktop/X11Display.h"

#include <cstdlib>
#include <memory>

#include <QGuiApplication>

namespace brimlet {

xcb_connection_t* X11Display::connection() {
    auto* x11 = qGuiApp != nullptr ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 != nullptr ? x11->connection() : nullptr;
}

xcb_atom_t X11Display::atom(xcb_connection_t* connection, std::string_view name, bool onlyIfExists) {
    if (connection == nullptr) return XCB_ATOM_NONE;
    auto cookie = xcb_intern_atom(connection, onlyIfExists ? 1 : 0, static_cast<std::uint16_t>(name.size()), name.data());
    std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(xcb_intern_atom_reply(connection, cookie, nullptr),
                                                                          &std::free);
    return reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
}

xcb_window_t X11Display::root(xcb_connection_t* connection) {
    return xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
}

std::optional<std::uint32_t> X11Display::property32(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t atom,
                                                    xcb_atom_t type) {
    auto cookie = xcb_get_property(connection, 0, window, atom, type, 0, 1);
    std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> reply(
        xcb_get_property_reply(connection, cookie, nullptr), &std::free);
    if (!reply || reply->format != 32 || xcb_get_property_value_length(reply.get()) < 4) return std::nullopt;
    return *static_cast<const std::uint32_t*>(xcb_get_property_value(reply.get()));
}

xcb_window_t X11Display::topLevel(xcb_connection_t* connection, xcb_window_t window) {
    // Frames are a few windows deep at most.
    constexpr int deepest = 8;
    for (int up = 0; up < deepest && window != XCB_WINDOW_NONE; ++up) {
        std::unique_ptr<xcb_query_tree_reply_t, decltype(&std::free)> reply(
            xcb_query_tree_reply(connection, xcb_query_tree(connection, window), nullptr), &std::free);
        if (!reply || window == reply->root) return XCB_WINDOW_NONE;
        if (reply->parent == reply->root) return window;
        window = reply->parent;
    }
    return XCB_WINDOW_NONE;
}

bool X11Display::supported(xcb_connection_t* connection, xcb_atom_t atom) {
    const xcb_atom_t list = X11Display::atom(connection, "_NET_SUPPORTED", true);
    if (list == XCB_ATOM_NONE || atom == XCB_ATOM_NONE) return false;
    auto cookie = xcb_get_property(connection, 0, root(connection), list, XCB_ATOM_ATOM, 0, 1024);
    std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> reply(
        xcb_get_property_reply(connection, cookie, nullptr), &std::free);
    if (!reply || reply->format != 32) return false;
    const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply.get()));
    const int count = xcb_get_property_value_length(reply.get()) / 4;
    for (int i = 0; i < count; ++i)
        if (atoms[i] == atom) return true;
    return false;
}

void X11Display::listenOnRoot(xcb_connection_t* connection, std::uint32_t mask) {
    const xcb_window_t window = root(connection);
    std::unique_ptr<xcb_get_window_attributes_reply_t, decltype(&std::free)> attributes(
        xcb_get_window_attributes_reply(connection, xcb_get_window_attributes(connection, window), nullptr), &std::free);
    if (!attributes) return;
    const std::uint32_t events = attributes->your_event_mask | mask;
    xcb_change_window_attributes(connection, window, XCB_CW_EVENT_MASK, &events);
    xcb_flush(connection);
}

}  // namespace brimlet
