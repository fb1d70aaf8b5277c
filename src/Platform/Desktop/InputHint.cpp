#include "Platform/Desktop/InputHint.h"

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <vector>

#include <QWidget>
#include <QWindow>
#include <xcb/xcb.h>

#include "Platform/Desktop/X11Display.h"

namespace brimlet {
namespace {

using AtomList = std::vector<xcb_atom_t>;

AtomList readAtoms(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t property) {
    std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> reply(
        xcb_get_property_reply(connection, xcb_get_property(connection, 0, window, property, XCB_ATOM_ATOM, 0, 32),
                               nullptr),
        &std::free);
    if (!reply || reply->format != 32) return {};
    const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply.get()));
    return AtomList(atoms, atoms + xcb_get_property_value_length(reply.get()) / 4);
}

// Lists WM_TAKE_FOCUS in the window's WM_PROTOCOLS, or takes it out (Qt lists
// it for every window). A window manager offers the keyboard to a window that
// lists it even when its input hint says no (awesome focuses such a window
// as it maps, openbox and marco give it the keyboard when the window typed in
// goes), and the keyboard then reaches no window.
void listTakeFocus(xcb_connection_t* connection, xcb_window_t window, bool listed) {
    const xcb_atom_t protocolsProperty = X11Display::atom(connection, "WM_PROTOCOLS");
    const xcb_atom_t takeFocus = X11Display::atom(connection, "WM_TAKE_FOCUS");
    AtomList protocols = readAtoms(connection, window, protocolsProperty);
    const auto found = std::find(protocols.begin(), protocols.end(), takeFocus);
    if ((found != protocols.end()) == listed) return;
    if (listed) protocols.push_back(takeFocus);
    else protocols.erase(found);
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, protocolsProperty, XCB_ATOM_ATOM, 32,
                        static_cast<std::uint32_t>(protocols.size()), protocols.data());
}

}  // namespace

void InputHint::set(QWidget* window, bool takesKeyboard) {
    xcb_connection_t* connection = X11Display::connection();
    QWindow* handle = window != nullptr ? window->windowHandle() : nullptr;
    if (connection == nullptr || handle == nullptr) return;
    const auto id = static_cast<xcb_window_t>(window->winId());
    listTakeFocus(connection, id, takesKeyboard);
    if (handle->flags().testFlag(Qt::WindowDoesNotAcceptFocus) != !takesKeyboard) {
        // Qt tells the window type anew with the flags; the one told before stays.
        const xcb_atom_t typeProperty = X11Display::atom(connection, "_NET_WM_WINDOW_TYPE");
        const AtomList type = readAtoms(connection, id, typeProperty);
        handle->setFlag(Qt::WindowDoesNotAcceptFocus, !takesKeyboard);
        if (!type.empty())
            xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, typeProperty, XCB_ATOM_ATOM, 32,
                                static_cast<std::uint32_t>(type.size()), type.data());
    }
    xcb_flush(connection);
}

bool InputHint::declines(const QWidget* window) {
    const QWindow* handle = window != nullptr ? window->windowHandle() : nullptr;
    return handle != nullptr && handle->flags().testFlag(Qt::WindowDoesNotAcceptFocus);
}

}  // namespace brimlet
