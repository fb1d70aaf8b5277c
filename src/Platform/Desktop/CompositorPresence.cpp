#include "Platform/Desktop/CompositorPresence.h"

#include <cstdlib>
#include <memory>
#include <string>

#include <QGuiApplication>
#include <qguiapplication_platform.h>

#include <xcb/xcb.h>

namespace brimlet {
namespace {

// A compositing manager owns the selection "_NET_WM_CM_S<screen>".
bool selectionHasOwner(xcb_connection_t* connection, int screen) {
    const std::string name = "_NET_WM_CM_S" + std::to_string(screen);
    auto cookie = xcb_intern_atom(connection, 1, static_cast<std::uint16_t>(name.size()), name.c_str());
    std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> atom(xcb_intern_atom_reply(connection, cookie, nullptr),
                                                                        &std::free);
    if (!atom || atom->atom == XCB_ATOM_NONE) return false;
    auto ownerCookie = xcb_get_selection_owner(connection, atom->atom);
    std::unique_ptr<xcb_get_selection_owner_reply_t, decltype(&std::free)> owner(
        xcb_get_selection_owner_reply(connection, ownerCookie, nullptr), &std::free);
    return owner && owner->owner != XCB_WINDOW_NONE;
}

}  // namespace

bool CompositorPresence::isActive() {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    if (connection == nullptr) return true;
    return selectionHasOwner(connection, 0);
}

}  // namespace brimlet
