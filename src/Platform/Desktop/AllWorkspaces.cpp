#include "Platform/Desktop/AllWorkspaces.h"

#include <cstdint>
#include <cstdlib>
#include <memory>

#include <QGuiApplication>
#include <QWidget>
#include <xcb/xcb.h>

#include "Platform/Desktop/X11Display.h"

namespace brimlet {

void AllWorkspaces::place(QWidget* window) {
    xcb_connection_t* connection = X11Display::connection();
    if (connection == nullptr || window == nullptr) return;
    const xcb_atom_t atom = X11Display::atom(connection, "_NET_WM_DESKTOP");
    if (atom == XCB_ATOM_NONE) return;
    // All ones: the window belongs to every workspace.
    constexpr std::uint32_t everyWorkspace = 0xFFFFFFFF;
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, static_cast<xcb_window_t>(window->winId()), atom,
                        XCB_ATOM_CARDINAL, 32, 1, &everyWorkspace);
}

}  // namespace brimlet
