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
    const xcb_atom_t desktop = X11Display::atom(connection, "_NET_WM_DESKTOP");
    if (desktop == XCB_ATOM_NONE) return;
    // All ones: every workspace, where the window manager knows no sticky
    // windows. One that does may take all ones for its last workspace: the
    // window is sticky there, on the workspace shown now.
    const xcb_atom_t sticky = X11Display::atom(connection, "_NET_WM_STATE_STICKY");
    std::uint32_t workspace = 0xFFFFFFFF;
    if (X11Display::supported(connection, sticky)) {
        addState(connection, id, sticky);
        const xcb_atom_t current = X11Display::atom(connection, "_NET_CURRENT_DESKTOP");
        workspace = X11Display::property32(connection, X11Display::root(connection), current, XCB_ATOM_CARDINAL)
                        .value_or(workspace);
    }
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, desktop, XCB_ATOM_CARDINAL, 32, 1, &workspace);
}

}  // namespace brimlet
