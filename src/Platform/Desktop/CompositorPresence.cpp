#include "Platform/Desktop/CompositorPresence.h"

#include <cstdlib>
#include <memory>
#include <string>

#include <QGuiApplication>
#include <qguiapplication_platform.h>

#include <xcb/xcb.h>

namespace brimlet {
namespace {

xcb_atom_t internAtom(xcb_connection_t* connection, const std::string& name) {
    auto cookie = xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(name.size()), name.c_str());
    std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> atom(xcb_intern_atom_reply(connection, cookie, nullptr),
                                                                        &std::free);
    return atom ? atom->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
}

// A compositing manager owns the selection "_NET_WM_CM_S<screen>"; managers
// come and go, so the owner is asked each time, the selection's name once.
bool selectionHasOwner(xcb_connection_t* connection) {
    static const xcb_atom_t selection = internAtom(connection, "_NET_WM_CM_S0");
    if (selection == static_cast<xcb_atom_t>(XCB_ATOM_NONE)) return false;
    auto ownerCookie = xcb_get_selection_owner(connection, selection);
    std::unique_ptr<xcb_get_selection_owner_reply_t, decltype(&std::free)> owner(
        xcb_get_selection_owner_reply(connection, ownerCookie, nullptr), &std::free);
    return owner && owner->owner != XCB_WINDOW_NONE;
}

}  // namespace

bool CompositorPresence::isActive() {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    if (connection == nullptr) return true;
    return selectionHasOwner(connection);
}

}  // namespace brimlet
