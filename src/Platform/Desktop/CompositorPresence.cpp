#include "Platform/Desktop/CompositorPresence.h"

#include <cstdlib>
#include <memory>
#include <string>

#include <QGuiApplication>
#include <qguiapplication_platform.h>

#include <xcb/xcb.h>

#include "Platform/Desktop/X11Display.h"

namespace brimlet {
namespace {

// A compositing manager owns the selection "_NET_WM_CM_S<screen>"; managers
// come and go, so the owner is asked each time, the selection's name once.
bool selectionHasOwner(xcb_connection_t* connection) {
    static const xcb_atom_t selection = X11Display::atom(connection, "_NET_WM_CM_S0");
    if (selection == static_cast<xcb_atom_t>(XCB_ATOM_NONE)) return false;
    auto ownerCookie = xcb_get_selection_owner(connection, selection);
    std::unique_ptr<xcb_get_selection_owner_reply_t, decltype(&std::free)> owner(
        xcb_get_selection_owner_reply(connection, ownerCookie, nullptr), &std::free);
    return owner && owner->owner != XCB_WINDOW_NONE;
}

}  // namespace

bool CompositorPresence::isActive() {
    xcb_connection_t* connection = X11Display::connection();
    if (connection == nullptr) return true;
    return selectionHasOwner(connection);
}

}  // namespace brimlet
