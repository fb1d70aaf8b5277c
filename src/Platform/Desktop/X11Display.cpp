/*
 * Thin helpers over Qt's XCB connection that query the X server synchronously: each call waits for
 * its reply, frees it, and turns a missing reply into an empty result. On top of them sits a
 * search for virtual roots, full-screen windows some window managers place between the root and
 * the frames. These are found by EWMH's list, by marker properties or by their shape. topLevel,
 * stackedTopLevels and topLevelUnderPointer look through such roots, so callers see frames as if
 * they were children of the root.
 */
#include "Platform/Desktop/X11Display.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <memory>

#include <QGuiApplication>

namespace brimlet {

// Null when the application is not on Qt's X11 platform or no QGuiApplication exists; callers
// check for null to skip their X11 path.
xcb_connection_t* X11Display::connection() {
    auto* x11 = qGuiApp != nullptr ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 != nullptr ? x11->connection() : nullptr;
}

xcb_atom_t X11Display::atom(xcb_connection_t* connection, std::string_view name, bool onlyIfExists) {
    if (connection == nullptr) return XCB_ATOM_NONE;
    // With onlyIfExists the server creates no atom and answers NONE for a name no client has
    // interned; the length travels as 16 bits in the request.
    auto cookie = xcb_intern_atom(connection, onlyIfExists ? 1 : 0, static_cast<std::uint16_t>(name.size()), name.data());
    std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(xcb_intern_atom_reply(connection, cookie, nullptr),
                                                                          &std::free);
    return reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
}

xcb_window_t X11Display::root(xcb_connection_t* connection) {
    // The root of the connection's first screen.
    return xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
}

std::optional<std::uint32_t> X11Display::property32(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t atom,
                                                    xcb_atom_t type) {
    // Asks for one 32-bit unit at offset 0; where the property's type differs from `type` the
    // server returns no value, which the length check turns into nullopt.
    auto cookie = xcb_get_property(connection, 0, window, atom, type, 0, 1);
    std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> reply(
        xcb_get_property_reply(connection, cookie, nullptr), &std::free);
    if (!reply || reply->format != 32 || xcb_get_property_value_length(reply.get()) < 4) return std::nullopt;
    return *static_cast<const std::uint32_t*>(xcb_get_property_value(reply.get()));
}

namespace {

bool holds(const std::vector<xcb_window_t>& windows, xcb_window_t window) {
    return std::find(windows.begin(), windows.end(), window) != windows.end();
}

}  // namespace

xcb_window_t X11Display::parent(xcb_connection_t* connection, xcb_window_t window) {
    std::unique_ptr<xcb_query_tree_reply_t, decltype(&std::free)> reply(
        xcb_query_tree_reply(connection, xcb_query_tree(connection, window), nullptr), &std::free);
    return reply ? reply->parent : static_cast<xcb_window_t>(XCB_WINDOW_NONE);
}

std::vector<xcb_window_t> X11Display::children(xcb_connection_t* connection, xcb_window_t window) {
    std::unique_ptr<xcb_query_tree_reply_t, decltype(&std::free)> reply(
        xcb_query_tree_reply(connection, xcb_query_tree(connection, window), nullptr), &std::free);
    if (!reply) return {};
    const xcb_window_t* children = xcb_query_tree_children(reply.get());
    // QueryTree lists children from the bottom of the stacking order to the top.
    return {children, children + xcb_query_tree_children_length(reply.get())};
}

std::optional<std::uint32_t> X11Display::wmState(xcb_connection_t* connection, xcb_window_t window) {
    // ICCCM gives WM_STATE the type WM_STATE, its first item being the state; a window without the
    // property yields nullopt.
    const xcb_atom_t state = atom(connection, "WM_STATE", true);
    if (state == XCB_ATOM_NONE) return std::nullopt;
    return property32(connection, window, state, state);
}

namespace {

// The virtual roots EWMH's _NET_VIRTUAL_ROOTS on the root window names.
std::vector<xcb_window_t> namedVirtualRoots(xcb_connection_t* connection) {
    const xcb_atom_t named = X11Display::atom(connection, "_NET_VIRTUAL_ROOTS", true);
    if (named == XCB_ATOM_NONE) return {};
    // Reads at most 64 window ids; the value length below counts bytes, four per id.
    auto cookie = xcb_get_property(connection, 0, X11Display::root(connection), named, XCB_ATOM_WINDOW, 0, 64);
    std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> reply(
        xcb_get_property_reply(connection, cookie, nullptr), &std::free);
    if (!reply || reply->format != 32) return {};
    const auto* windows = static_cast<const xcb_window_t*>(xcb_get_property_value(reply.get()));
    return {windows, windows + xcb_get_property_value_length(reply.get()) / 4};
}

using VirtualRootMarks = std::array<xcb_atom_t, 2>;

// The marks a window manager sets on a virtual root itself: the older
// __SWM_VROOT, and WM_VIRTUALROOT (ctwm's, on each of its virtual screens).
// No window has one while no client has made its atom.
VirtualRootMarks virtualRootMarks(xcb_connection_t* connection) {
    return {X11Display::atom(connection, "__SWM_VROOT", true), X11Display::atom(connection, "WM_VIRTUALROOT", true)};
}

// Whether `window` carries one of `marks`.
bool markedVirtualRoot(xcb_connection_t* connection, xcb_window_t window, const VirtualRootMarks& marks) {
    return std::ranges::any_of(marks, [&](xcb_atom_t mark) {
        // A mark whose atom does not exist is skipped without a request.
        return mark != XCB_ATOM_NONE && X11Display::hasProperty(connection, window, mark);
    });
}

// Whether `window` is, or holds a few windows down, a program's window that a
// window manager manages.
bool holdsAManagedWindow(xcb_connection_t* connection, xcb_window_t window, int depth) {
    // depth counts the levels still searched below `window`: 0 checks only the window itself.
    if (X11Display::wmState(connection, window)) return true;
    if (depth == 0) return false;
    for (const xcb_window_t child : X11Display::children(connection, window))
        if (holdsAManagedWindow(connection, child, depth - 1)) return true;
    return false;
}

// Whether `window` holds frames: two or more of its children are no
// program's window but hold one (a frame holds a single program, or several
// as tabs, in one window of its own).
bool holdsFrames(xcb_connection_t* connection, xcb_window_t window) {
    constexpr int frameDepth = 3;
    int frames = 0;
    for (const xcb_window_t child : X11Display::children(connection, window))
        if (!X11Display::wmState(connection, child) && holdsAManagedWindow(connection, child, frameDepth) &&
            ++frames == 2)
            return true;
    return false;
}

// Whether `window`, a child of the root window, is a virtual root that no
// one marked: it lies over the whole screen, is no program's window and
// holds the frames of programs.
bool unmarkedVirtualRoot(xcb_connection_t* connection, xcb_window_t window) {
    // The geometry test runs first, so subtrees are walked only for a window that covers the
    // screen.
    return X11Display::coversTheScreen(connection, window) && !X11Display::wmState(connection, window) &&
           holdsFrames(connection, window);
}

}  // namespace

bool X11Display::hasProperty(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t atom) {
    // A zero-length request fetches no data; the reply's type is NONE exactly when the property is
    // absent.
    auto cookie = xcb_get_property(connection, 0, window, atom, XCB_GET_PROPERTY_TYPE_ANY, 0, 0);
    std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> reply(
        xcb_get_property_reply(connection, cookie, nullptr), &std::free);
    return reply && reply->type != XCB_ATOM_NONE;
}

bool X11Display::coversTheScreen(xcb_connection_t* connection, xcb_window_t window) {
    std::unique_ptr<xcb_get_geometry_reply_t, decltype(&std::free)> geometry(
        xcb_get_geometry_reply(connection, xcb_get_geometry(connection, window), nullptr), &std::free);
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    // Position is relative to the parent and compared with the first screen's size: with a width
    // of 1920, a window at x = -1 of width 1921 reaches 1920 and counts as covering.
    return geometry && geometry->x <= 0 && geometry->y <= 0 &&
           geometry->x + geometry->width >= screen->width_in_pixels &&
           geometry->y + geometry->height >= screen->height_in_pixels;
}

std::vector<xcb_window_t> X11Display::virtualRoots(xcb_connection_t* connection) {
    std::vector<xcb_window_t> found = namedVirtualRoots(connection);
    const VirtualRootMarks marks = virtualRootMarks(connection);
    // Each root child not already named is tested, marked ones before the costly unmarked search,
    // so no window is listed twice.
    for (const xcb_window_t child : children(connection, root(connection)))
        if (!holds(found, child) &&
            (markedVirtualRoot(connection, child, marks) || unmarkedVirtualRoot(connection, child)))
            found.push_back(child);
    return found;
}

bool X11Display::isVirtualRoot(xcb_connection_t* connection, xcb_window_t window) {
    return holds(namedVirtualRoots(connection), window) ||
           markedVirtualRoot(connection, window, virtualRootMarks(connection)) ||
           unmarkedVirtualRoot(connection, window);
}

xcb_window_t X11Display::topLevel(xcb_connection_t* connection, xcb_window_t window) {
    // Frames are a few windows deep at most.
    constexpr int deepest = 9;
    const xcb_window_t rootWindow = root(connection);
    xcb_window_t below = XCB_WINDOW_NONE;
    // Walks up at most nine parents, keeping in `below` the window one level under the current
    // one.
    for (int up = 0; up < deepest && window != XCB_WINDOW_NONE && window != rootWindow; ++up) {
        const xcb_window_t above = parent(connection, window);
        if (above == XCB_WINDOW_NONE) return XCB_WINDOW_NONE;
        // Example: a program window P in frame F in virtual root V gives P, F, then V, whose
        // parent is the root; V is a virtual root, so F is returned. A start that is itself a
        // virtual root yields NONE.
        if (above == rootWindow) return isVirtualRoot(connection, window) ? below : window;
        below = window;
        window = above;
    }
    // Nesting deeper than nine levels, or a start at the root or at NONE, yields NONE.
    return XCB_WINDOW_NONE;
}

std::vector<xcb_window_t> X11Display::stackedTopLevels(xcb_connection_t* connection) {
    const std::vector<xcb_window_t> virtualOnes = virtualRoots(connection);
    std::vector<xcb_window_t> stacked;
    // Each virtual root in the root's list is replaced, at its place, by its own children, so the
    // bottom-to-top order holds across both levels.
    for (const xcb_window_t child : children(connection, root(connection))) {
        if (!holds(virtualOnes, child)) {
            stacked.push_back(child);
            continue;
        }
        const std::vector<xcb_window_t> held = children(connection, child);
        stacked.insert(stacked.end(), held.begin(), held.end());
    }
    return stacked;
}

xcb_window_t X11Display::topLevelUnderPointer(xcb_connection_t* connection) {
    const auto childUnderPointer = [connection](xcb_window_t window) {
        std::unique_ptr<xcb_query_pointer_reply_t, decltype(&std::free)> pointer(
            xcb_query_pointer_reply(connection, xcb_query_pointer(connection, window), nullptr), &std::free);
        // The reply's child is the child of `window` that holds the pointer, or NONE.
        return pointer ? pointer->child : static_cast<xcb_window_t>(XCB_WINDOW_NONE);
    };
    const xcb_window_t child = childUnderPointer(root(connection));
    // Under a virtual root the pointer is asked again relative to it, to reach the frame beneath.
    if (child == XCB_WINDOW_NONE || !isVirtualRoot(connection, child)) return child;
    return childUnderPointer(child);
}

bool X11Display::supported(xcb_connection_t* connection, xcb_atom_t atom) {
    const xcb_atom_t list = X11Display::atom(connection, "_NET_SUPPORTED", true);
    if (list == XCB_ATOM_NONE || atom == XCB_ATOM_NONE) return false;
    // Reads up to 1024 atoms of the root's _NET_SUPPORTED list; without that list nothing counts
    // as supported.
    auto cookie = xcb_get_property(connection, 0, root(connection), list, XCB_ATOM_ATOM, 0, 1024);
    std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> reply(
        xcb_get_property_reply(connection, cookie, nullptr), &std::free);
    if (!reply || reply->format != 32) return false;
    const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply.get()));
    const int count = xcb_get_property_value_length(reply.get()) / 4;
    for (int i = 0; i < count; ++i)
        if (atoms[i] == atom) return true;
    return false;
}

void X11Display::listenOnRoot(xcb_connection_t* connection, std::uint32_t mask) {
    listenOn(connection, root(connection), mask);
}

void X11Display::listenOn(xcb_connection_t* connection, xcb_window_t window, std::uint32_t mask) {
    std::unique_ptr<xcb_get_window_attributes_reply_t, decltype(&std::free)> attributes(
        xcb_get_window_attributes_reply(connection, xcb_get_window_attributes(connection, window), nullptr), &std::free);
    if (!attributes) return;
    // Changing the event mask replaces this client's whole mask on the window, so the current one
    // is read first and the new bits are added to it.
    const std::uint32_t events = attributes->your_event_mask | mask;
    // Checked, so that the error of a window gone meanwhile is dropped with it.
    xcb_discard_reply(connection,
                      xcb_change_window_attributes_checked(connection, window, XCB_CW_EVENT_MASK, &events).sequence);
    xcb_flush(connection);
}

}  // namespace brimlet
