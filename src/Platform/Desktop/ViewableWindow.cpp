#include "Platform/Desktop/ViewableWindow.h"

#include <cstdlib>
#include <memory>

#include <QGuiApplication>
#include <QWidget>
#include <QWindow>
#include <xcb/xcb.h>

#include "Platform/Desktop/X11Display.h"

namespace brimlet {

bool ViewableWindow::isViewable(const QWidget* window) {
    const QWindow* handle = window != nullptr ? window->windowHandle() : nullptr;
    if (handle == nullptr || !window->isVisible()) return false;
    xcb_connection_t* connection = X11Display::connection();
    if (connection == nullptr) return handle->isExposed();
    // Hiding the frame (the desktop shown, another workspace) leaves the
    // window itself mapped: only the server knows it is off the screen.
    auto cookie = xcb_get_window_attributes(connection, static_cast<xcb_window_t>(handle->winId()));
    std::unique_ptr<xcb_get_window_attributes_reply_t, decltype(&std::free)> attributes(
        xcb_get_window_attributes_reply(connection, cookie, nullptr), &std::free);
    return attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
}

bool ViewableWindow::isIconic(const QWidget* window) {
    constexpr std::uint32_t iconicState = 3;  // ICCCM's IconicState
    xcb_connection_t* connection = X11Display::connection();
    if (connection == nullptr || window == nullptr || window->internalWinId() == 0) return false;
    return X11Display::wmState(connection, static_cast<xcb_window_t>(window->internalWinId())) == iconicState;
}

}  // namespace brimlet
