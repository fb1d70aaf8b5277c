#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include <xcb/xcb.h>

namespace brimlet {

// The application's own connection to the X server, and the few requests the
// desktop layers make of it. Main thread only.
class X11Display {
public:
    // The connection Qt opened; nullptr when the application does not run on X.
    static xcb_connection_t* connection();

    // The atom of `name`; XCB_ATOM_NONE when it cannot be had, or when
    // `onlyIfExists` and no client has made it yet.
    static xcb_atom_t atom(xcb_connection_t* connection, std::string_view name, bool onlyIfExists = false);

    // The root window of the first screen.
    static xcb_window_t root(xcb_connection_t* connection);

    // The ancestor of `window` that is a child of the root window, or of a
    // virtual root: the frame a window manager put around it, or the window
    // itself when it has none; none for the root window itself, a virtual
    // root, or a window that is gone.
    static xcb_window_t topLevel(xcb_connection_t* connection, xcb_window_t window);

    // The top-level windows (as above), the bottom of the stack first; a
    // virtual root stands for the windows it holds.
    static std::vector<xcb_window_t> stackedTopLevels(xcb_connection_t* connection);

    // The top-level window under the pointer; none over the bare root window.
    static xcb_window_t topLevelUnderPointer(xcb_connection_t* connection);

    // The windows a window manager lays over the whole root window to hold
    // every program's window in, however it marks them or does not: named
    // in EWMH's _NET_VIRTUAL_ROOTS on the root window (listed in
    // _NET_SUPPORTED or not), marked __SWM_VROOT or WM_VIRTUALROOT, or a
    // child of the root window over the whole screen that is no program's
    // window and holds the frames of two or more.
    static std::vector<xcb_window_t> virtualRoots(xcb_connection_t* connection);
    // Whether `window` is one of those (asked of the window alone, without
    // looking through every window on the root).
    static bool isVirtualRoot(xcb_connection_t* connection, xcb_window_t window);

    // Whether `window` lies over the whole screen: its outer corners at or
    // beyond the screen's.
    static bool coversTheScreen(xcb_connection_t* connection, xcb_window_t window);

    // Whether `window` has the property `atom`, of any type.
    static bool hasProperty(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t atom);

    // `window`'s parent; none for the root window or a window that is gone.
    static xcb_window_t parent(xcb_connection_t* connection, xcb_window_t window);

    // `window`'s children, the bottom of the stack first.
    static std::vector<xcb_window_t> children(xcb_connection_t* connection, xcb_window_t window);

    // ICCCM's WM_STATE of `window`: set on a program's window while a window
    // manager manages it; none for any other window.
    static std::optional<std::uint32_t> wmState(xcb_connection_t* connection, xcb_window_t window);

    // Adds `mask` to the events of the root window that this connection hears,
    // keeping those it already asked for.
    static void listenOnRoot(xcb_connection_t* connection, std::uint32_t mask);

    // The same for another client's `window`; nothing (and no error) when the
    // window is gone.
    static void listenOn(xcb_connection_t* connection, xcb_window_t window, std::uint32_t mask);

    // Whether the window manager lists `atom` in _NET_SUPPORTED (EWMH).
    static bool supported(xcb_connection_t* connection, xcb_atom_t atom);

    // The first 32-bit value of `window`'s property `atom` of `type`; none
    // when the window has no such property.
    static std::optional<std::uint32_t> property32(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t atom,
                                                   xcb_atom_t type);
};

}  // namespace brimlet
