#include "Platform/Desktop/KeyboardWhereabouts.h"

#include <cstdlib>
#include <memory>
#include <optional>
#include <vector>

#include "Platform/Desktop/BrimletWindows.h"
#include "Platform/Desktop/X11Display.h"

namespace brimlet {
namespace {

template <typename Reply>
using XReply = std::unique_ptr<Reply, decltype(&std::free)>;

constexpr std::uint32_t normalState = 1;  // ICCCM's NormalState

bool isMappedOnScreen(xcb_connection_t* connection, xcb_window_t window) {
    XReply<xcb_get_window_attributes_reply_t> attributes(
        xcb_get_window_attributes_reply(connection, xcb_get_window_attributes(connection, window), nullptr),
        &std::free);
    return attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
}

// A window a window manager keeps to park the keyboard on: off the screen,
// or a pixel big.
bool isParking(xcb_connection_t* connection, xcb_window_t window) {
    XReply<xcb_get_geometry_reply_t> geometry(
        xcb_get_geometry_reply(connection, xcb_get_geometry(connection, window), nullptr), &std::free);
    if (!geometry) return true;
    return geometry->x + geometry->width <= 0 || geometry->y + geometry->height <= 0 ||
           geometry->width * geometry->height <= 1;
}

// The programs' windows in the frame `topLevel` (or `topLevel` itself), the
// bottom of the stack first.
void clientsIn(xcb_connection_t* connection, xcb_window_t topLevel, std::vector<xcb_window_t>& clients,
               int depth = 3) {
    if (X11Display::wmState(connection, topLevel)) {
        clients.push_back(topLevel);
        return;
    }
    if (depth == 0) return;
    for (xcb_window_t child : X11Display::children(connection, topLevel))
        clientsIn(connection, child, clients, depth - 1);
}

// The program's window in the frame `topLevel` (or `topLevel` itself).
xcb_window_t clientIn(xcb_connection_t* connection, xcb_window_t topLevel) {
    std::vector<xcb_window_t> clients;
    clientsIn(connection, topLevel, clients);
    return clients.empty() ? static_cast<xcb_window_t>(XCB_WINDOW_NONE) : clients.front();
}

// The program's window that shows in the frame `topLevel`, in the normal
// state: the topmost that is viewable where a frame holds several (tabs),
// or else the topmost.
xcb_window_t shownClientIn(xcb_connection_t* connection, xcb_window_t topLevel) {
    std::vector<xcb_window_t> clients;
    clientsIn(connection, topLevel, clients);
    std::erase_if(clients, [connection](xcb_window_t client) {
        return X11Display::wmState(connection, client) != normalState;
    });
    for (auto it = clients.rbegin(); it != clients.rend(); ++it)
        if (isMappedOnScreen(connection, *it)) return *it;
    return clients.empty() ? static_cast<xcb_window_t>(XCB_WINDOW_NONE) : clients.back();
}

// The program's window that is `window` or holds it, up to `topLevel`.
xcb_window_t clientHolding(xcb_connection_t* connection, xcb_window_t window, xcb_window_t topLevel) {
    constexpr int deepest = 8;
    for (int up = 0; up < deepest && window != XCB_WINDOW_NONE; ++up) {
        if (X11Display::wmState(connection, window)) return window;
        if (window == topLevel) break;
        XReply<xcb_query_tree_reply_t> reply(
            xcb_query_tree_reply(connection, xcb_query_tree(connection, window), nullptr), &std::free);
        window = reply ? reply->parent : static_cast<xcb_window_t>(XCB_WINDOW_NONE);
    }
    return XCB_WINDOW_NONE;
}

bool hasType(xcb_connection_t* connection, xcb_window_t window, const char* type) {
    const xcb_atom_t property = X11Display::atom(connection, "_NET_WM_WINDOW_TYPE");
    const xcb_atom_t wanted = X11Display::atom(connection, type);
    return X11Display::property32(connection, window, property, XCB_ATOM_ATOM) == wanted;
}

bool listsTakeFocus(xcb_connection_t* connection, xcb_window_t window) {
    const xcb_atom_t protocols = X11Display::atom(connection, "WM_PROTOCOLS");
    const xcb_atom_t takeFocus = X11Display::atom(connection, "WM_TAKE_FOCUS");
    XReply<xcb_get_property_reply_t> reply(
        xcb_get_property_reply(connection, xcb_get_property(connection, 0, window, protocols, XCB_ATOM_ATOM, 0, 32),
                               nullptr),
        &std::free);
    if (!reply || reply->format != 32) return false;
    const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply.get()));
    const int count = xcb_get_property_value_length(reply.get()) / 4;
    for (int i = 0; i < count; ++i)
        if (atoms[i] == takeFocus) return true;
    return false;
}

// ICCCM: a window takes input unless its WM_HINTS say no and it lists no
// WM_TAKE_FOCUS.
bool asksForInput(xcb_connection_t* connection, xcb_window_t window) {
    constexpr std::uint32_t inputHintFlag = 1;
    XReply<xcb_get_property_reply_t> reply(
        xcb_get_property_reply(connection,
                               xcb_get_property(connection, 0, window, XCB_ATOM_WM_HINTS, XCB_ATOM_WM_HINTS, 0, 2),
                               nullptr),
        &std::free);
    if (!reply || reply->format != 32 || xcb_get_property_value_length(reply.get()) < 8) return true;
    const auto* hints = static_cast<const std::uint32_t*>(xcb_get_property_value(reply.get()));
    return (hints[0] & inputHintFlag) == 0 || hints[1] != 0 || listsTakeFocus(connection, window);
}

// The window manager's own: a window only for input (a window manager catches
// clicks with such), or one made by the client behind the window it names
// as its check window (EWMH). Clients share no resource-id base, and the
// server gives every client the same mask.
bool isWindowManagers(xcb_connection_t* connection, xcb_window_t window) {
    XReply<xcb_get_window_attributes_reply_t> attributes(
        xcb_get_window_attributes_reply(connection, xcb_get_window_attributes(connection, window), nullptr),
        &std::free);
    if (attributes && attributes->_class == XCB_WINDOW_CLASS_INPUT_ONLY) return true;
    const std::optional<std::uint32_t> check = X11Display::property32(
        connection, X11Display::root(connection), X11Display::atom(connection, "_NET_SUPPORTING_WM_CHECK"),
        XCB_ATOM_WINDOW);
    if (!check || *check == XCB_WINDOW_NONE) return false;
    const std::uint32_t clientBits = ~xcb_get_setup(connection)->resource_id_mask;
    return (window & clientBits) == (*check & clientBits);
}

}  // namespace

KeyboardWhereabouts::Reading KeyboardWhereabouts::now(xcb_connection_t* connection) {
    const xcb_window_t root = X11Display::root(connection);
    const xcb_window_t focus = BrimletWindows::inputFocus(connection);
    if (focus == XCB_INPUT_FOCUS_POINTER_ROOT) {
        const xcb_window_t underPointer = X11Display::topLevelUnderPointer(connection);
        const xcb_window_t ours = BrimletWindows::windowHolding(connection, underPointer);
        if (ours != XCB_WINDOW_NONE) return {Place::brimlet, ours};
        // A window manager that names an active window (EWMH) parks the
        // keyboard this way (marco): over the bare desktop it reaches no
        // window. Without one (twm) the focus follows the pointer wherever.
        const bool overDesktop =
            underPointer == XCB_WINDOW_NONE || clientIn(connection, underPointer) == XCB_WINDOW_NONE;
        if (overDesktop && X11Display::supported(connection, X11Display::atom(connection, "_NET_ACTIVE_WINDOW")))
            return {};
        return {Place::followsPointer, XCB_WINDOW_NONE};
    }
    if (focus == XCB_WINDOW_NONE || focus == root) return {};
    const xcb_window_t topLevel = X11Display::topLevel(connection, focus);
    if (topLevel == XCB_WINDOW_NONE) return {};
    if (const xcb_window_t ours = BrimletWindows::windowHolding(connection, focus); ours != XCB_WINDOW_NONE)
        return {Place::brimlet, ours};
    if (const xcb_window_t client = clientHolding(connection, focus, topLevel); client != XCB_WINDOW_NONE)
        return {Place::program, client};
    // Inside a program's frame but not in the program's window: the window
    // manager's (a frame, a title bar, a helper window).
    if (clientIn(connection, topLevel) != XCB_WINDOW_NONE) return {};
    if (!isMappedOnScreen(connection, topLevel) || isParking(connection, topLevel)) return {};
    if (isWindowManagers(connection, focus) || isWindowManagers(connection, topLevel)) return {};
    // A program's own window the window manager does not manage (a menu).
    return {Place::program, focus};
}

bool KeyboardWhereabouts::canTakeTheKeyboard(xcb_connection_t* connection, xcb_window_t window) {
    if (window == XCB_WINDOW_NONE || X11Display::wmState(connection, window) != normalState) return false;
    if (!isMappedOnScreen(connection, window)) return false;
    return !BrimletWindows::contains(connection, window);
}

xcb_window_t KeyboardWhereabouts::programIn(xcb_connection_t* connection, xcb_window_t topLevel) {
    if (!isMappedOnScreen(connection, topLevel) || BrimletWindows::contains(connection, topLevel))
        return XCB_WINDOW_NONE;
    const xcb_window_t client = shownClientIn(connection, topLevel);
    if (client == XCB_WINDOW_NONE || BrimletWindows::contains(connection, client)) return XCB_WINDOW_NONE;
    if (hasType(connection, client, "_NET_WM_WINDOW_TYPE_DOCK") ||
        hasType(connection, client, "_NET_WM_WINDOW_TYPE_DESKTOP") || !asksForInput(connection, client))
        return XCB_WINDOW_NONE;
    return client;
}

bool KeyboardWhereabouts::isViewable(xcb_connection_t* connection, xcb_window_t window) {
    return isMappedOnScreen(connection, window);
}

bool KeyboardWhereabouts::showsBareDesktop(xcb_connection_t* connection, xcb_window_t topLevel) {
    const xcb_window_t client = clientIn(connection, topLevel);
    return client == XCB_WINDOW_NONE || hasType(connection, client, "_NET_WM_WINDOW_TYPE_DESKTOP");
}

xcb_window_t KeyboardWhereabouts::topmostProgram(xcb_connection_t* connection) {
    const std::vector<xcb_window_t> stacked = X11Display::stackedTopLevels(connection);
    for (auto it = stacked.rbegin(); it != stacked.rend(); ++it)
        if (const xcb_window_t program = programIn(connection, *it); program != XCB_WINDOW_NONE) return program;
    return XCB_WINDOW_NONE;
}

}  // namespace brimlet
