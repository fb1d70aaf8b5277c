#include "Platform/Desktop/AllWorkspaces.h"

#include <cstdint>
#include <cstdlib>
#include <memory>

#include <QGuiApplication>
#include <QWidget>
#include <xcb/xcb.h>

namespace brimlet {

void AllWorkspaces::place(QWidget* window) {
    auto* x11 = qGuiApp != nullptr ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t* connection = x11 != nullptr ? x11->connection() : nullptr;
    if (connection == nullptr || window == nullptr) return;
    static constexpr char name[] = "_NET_WM_DESKTOP";
    auto cookie = xcb_intern_atom(connection, 0, sizeof(name) - 1, name);
    std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> atom(
        xcb_intern_atom_reply(connection, cookie, nullptr), &std::free);
    if (!atom) return;
    // All ones: the window belongs to every workspace.
    constexpr std::uint32_t everyWorkspace = 0xFFFFFFFF;
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, static_cast<xcb_window_t>(window->winId()), atom->atom,
                        XCB_ATOM_CARDINAL, 32, 1, &everyWorkspace);
}

}  // namespace brimlet
