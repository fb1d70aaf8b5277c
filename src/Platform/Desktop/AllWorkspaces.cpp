#include "Platform/Desktop/AllWorkspaces.h"

#include <cstdint>
#include <cstdlib>
#include <memory>

#include <QGuiApplication>
#include <QWidget>
#include <xcb/xcb.h>

#include "Platform/Desktop/X11Display.h"

namespace brimlet {
namespace {

// Adds `state` to the window's _NET_WM_STATE (the window is not mapped yet:
// the window manager reads it at the map; Qt keeps what it finds there).
void addState(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t state) {
    const xcb_atom_t states = X11Display::atom(connection, "_NET_WM_STATE");
    if (states == XCB_ATOM_NONE || state == XCB_ATOM_NONE) return;
    xcb_change_property(connection, XCB_PROP_MODE_APPEND, window, states, XCB_ATOM_ATOM, 32, 1, &state);
}

}  // namespace

void AllWorkspaces::place(QWidget* window) {
    xcb_connection_t* connection = X11Display::connection();
    if (connection == nullptr || window == nullptr) return;
    const auto id = static_cast<xcb_window_t>(window->winId());
    // Sticky: shown on every workspace. The workspace it belongs to is the
    // one shown now: "every workspace" (all ones) is not read that way by
    // every window manager (one takes it for the last of them).
    addState(connection, id, X11Display::atom(connection, "_NET_WM_STATE_STICKY"));
    const xcb_atom_t desktop = X11Display::atom(connection, "_NET_WM_DESKTOP");
    const xcb_atom_t current = X11Display::atom(connection, "_NET_CURRENT_DESKTOP");
    const auto shown = X11Display::property32(connection, X11Display::root(connection), current, XCB_ATOM_CARDINAL);
    if (desktop == XCB_ATOM_NONE || !shown) return;
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, desktop, XCB_ATOM_CARDINAL, 32, 1, &*shown);
}

}  // namespace brimlet
