#include "Platform/Desktop/BrimletWindows.h"

#include <cstdlib>
#include <memory>

#include <QGuiApplication>
#include <QWindow>

#include "Platform/Desktop/X11Display.h"

namespace brimlet {

bool BrimletWindows::contains(xcb_connection_t* connection, xcb_window_t window) {
    if (window == XCB_WINDOW_NONE) return false;
    return windowIn(connection, X11Display::topLevel(connection, window)) != XCB_WINDOW_NONE;
}

xcb_window_t BrimletWindows::windowIn(xcb_connection_t* connection, xcb_window_t topLevel) {
    if (topLevel == XCB_WINDOW_NONE) return XCB_WINDOW_NONE;
    for (QWindow* ours : QGuiApplication::allWindows()) {
        if (ours->handle() == nullptr || !ours->isTopLevel()) continue;
        const auto id = static_cast<xcb_window_t>(ours->winId());
        if (X11Display::topLevel(connection, id) == topLevel) return id;
    }
    return XCB_WINDOW_NONE;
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
