#include "Platform/Desktop/KeyboardHandOver.h"

#include <cstdlib>
#include <memory>

#include "Platform/Desktop/BrimletWindows.h"
#include "Platform/Desktop/X11Display.h"

namespace brimlet {
namespace {

bool isViewable(xcb_connection_t* connection, xcb_window_t window) {
    std::unique_ptr<xcb_get_window_attributes_reply_t, decltype(&std::free)> attributes(
        xcb_get_window_attributes_reply(connection, xcb_get_window_attributes(connection, window), nullptr), &std::free);
    return attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
}

// The program's window under the pointer: the top-level window there, or
// the window with WM_STATE (a program's window, which a window manager holds
// in a frame) inside its frame; none over the bare desktop.
xcb_window_t clientUnderPointer(xcb_connection_t* connection) {
    xcb_window_t window = X11Display::root(connection);
    // Down from the root, a few windows at most, along the pointer.
    for (int down = 0; down < 5 && window != XCB_WINDOW_NONE; ++down) {
        std::unique_ptr<xcb_query_pointer_reply_t, decltype(&std::free)> pointer(
            xcb_query_pointer_reply(connection, xcb_query_pointer(connection, window), nullptr), &std::free);
        window = pointer ? pointer->child : static_cast<xcb_window_t>(XCB_WINDOW_NONE);
        if (window != XCB_WINDOW_NONE && X11Display::wmState(connection, window)) return window;
    }
    return XCB_WINDOW_NONE;
}

}  // namespace

void KeyboardHandOver::to(xcb_window_t window) {
    xcb_connection_t* connection = X11Display::connection();
    if (connection == nullptr || window == XCB_WINDOW_NONE) return;
    const xcb_window_t focus = BrimletWindows::inputFocus(connection);
    if (!BrimletWindows::isNowhere(connection, focus) && !BrimletWindows::contains(connection, focus)) return;
    if (BrimletWindows::contains(connection, window) || !isViewable(connection, window)) return;
    xcb_set_input_focus(connection, XCB_INPUT_FOCUS_POINTER_ROOT, window, XCB_CURRENT_TIME);
    xcb_flush(connection);
}

void KeyboardHandOver::toWindowUnderPointer() { to(programUnderPointer()); }

xcb_window_t KeyboardHandOver::programUnderPointer() {
    xcb_connection_t* connection = X11Display::connection();
    if (connection == nullptr) return XCB_WINDOW_NONE;
    const xcb_window_t window = clientUnderPointer(connection);
    return BrimletWindows::contains(connection, window) ? static_cast<xcb_window_t>(XCB_WINDOW_NONE) : window;
}

}  // namespace brimlet
