/*
 * Replaces a window's _NET_WM_WINDOW_TYPE property with the single dialog type atom. It does
 * nothing without an X connection or when either atom cannot be interned.
 */
#include "Platform/Desktop/WindowTypeHint.h"

#include <QWidget>
#include <xcb/xcb.h>

#include "Platform/Desktop/X11Display.h"

namespace brimlet {

void WindowTypeHint::setDialog(QWidget* window) {
    xcb_connection_t* connection = X11Display::connection();
    if (connection == nullptr || window == nullptr) return;
    const xcb_atom_t type = X11Display::atom(connection, "_NET_WM_WINDOW_TYPE");
    const xcb_atom_t dialog = X11Display::atom(connection, "_NET_WM_WINDOW_TYPE_DIALOG");
    if (type == XCB_ATOM_NONE || dialog == XCB_ATOM_NONE) return;
    // winId() creates the native window if needed, so the property can be set before the first
    // map.
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, static_cast<xcb_window_t>(window->winId()), type,
                        XCB_ATOM_ATOM, 32, 1, &dialog);
}

}  // namespace brimlet
