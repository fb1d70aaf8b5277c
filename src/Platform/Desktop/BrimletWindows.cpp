#include "Platform/Desktop/BrimletWindows.h"

#include <cstdlib>
#include <memory>

#include <QGuiApplication>
#include <QWindow>

#include "Platform/Desktop/X11Display.h"

namespace brimlet {
namespace {

// The parent of `window`; none at the root or when the window is gone.
xcb_window_t parentOf(xcb_connection_t* connection, xcb_window_t window) {
    std::unique_ptr<xcb_query_tree_reply_t, decltype(&std::free)> reply(
        xcb_query_tree_reply(connection, xcb_query_tree(connection, window), nullptr), &std::free);
    return reply && reply->parent != reply->root ? reply->parent : static_cast<xcb_window_t>(XCB_WINDOW_NONE);
}

}  // namespace

bool BrimletWindows::contains(xcb_connection_t* connection, xcb_window_t window) {
    if (window == XCB_WINDOW_NONE) return false;
    for (QWindow* ours : QGuiApplication::allWindows()) {
        if (ours->handle() == nullptr) continue;
        // A frame is at most a few windows up from the window it holds.
        auto id = static_cast<xcb_window_t>(ours->winId());
        for (int up = 0; up < 4 && id != XCB_WINDOW_NONE; ++up, id = parentOf(connection, id))
            if (id == window) return true;
    }
    return false;
}

xcb_window_t BrimletWindows::inputFocus(xcb_connection_t* connection) {
    std::unique_ptr<xcb_get_input_focus_reply_t, decltype(&std::free)> reply(
        xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr), &std::free);
    return reply ? reply->focus : static_cast<xcb_window_t>(XCB_WINDOW_NONE);
}

bool BrimletWindows::isNowhere(xcb_connection_t* connection, xcb_window_t focus) {
    return focus == XCB_WINDOW_NONE || focus == XCB_INPUT_FOCUS_POINTER_ROOT || focus == X11Display::root(connection);
}

}  // namespace brimlet
