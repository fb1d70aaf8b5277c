/*
 * Reads a widget's X window rectangle from the server: its origin translated to the root window,
 * and its size from its geometry. It then converts that rectangle from server pixels to Qt's
 * scaled coordinates, and falls back to Qt's own geometry where X or the native window is missing.
 */
#include "Platform/Desktop/WindowOnScreen.h"

#include <cstdlib>
#include <memory>

#include <QScreen>
#include <QWidget>
#include <xcb/xcb.h>

#include "Platform/Desktop/X11Display.h"

namespace brimlet {
namespace {

template <typename Reply>
using WindowOnScreenReply = std::unique_ptr<Reply, decltype(&std::free)>;

// `native`, in the X server's pixels, in Qt's coordinates on `screen`: Qt
// scales each screen's pixels about the screen's top-left corner, which it
// keeps where the server has it.
QRect inQtCoordinates(const QRect& native, const QScreen* screen) {
    if (screen == nullptr) return native;
    const qreal factor = screen->devicePixelRatio();
    const QPointF origin = screen->geometry().topLeft();
    // Example: a screen at (1920, 0) with a ratio of 2 maps a native point (2920, 200) to (2420,
    // 100), and an 800 by 600 size to 400 by 300.
    const QPointF topLeft = origin + (QPointF(native.topLeft()) - origin) / factor;
    return QRectF(topLeft, QSizeF(native.size()) / factor).toRect();
}

}  // namespace

QRect WindowOnScreen::of(const QWidget* window) {
    xcb_connection_t* connection = X11Display::connection();
    // internalWinId is 0 while no native window exists and does not create one; `window` must not
    // be null.
    const auto id = static_cast<xcb_window_t>(window->internalWinId());
    if (connection == nullptr || id == XCB_WINDOW_NONE) return window->geometry();
    // Both requests go out before either reply is awaited, so the two round trips overlap.
    auto placeCookie = xcb_translate_coordinates(connection, id, X11Display::root(connection), 0, 0);
    auto sizeCookie = xcb_get_geometry(connection, id);
    WindowOnScreenReply<xcb_translate_coordinates_reply_t> place(
        xcb_translate_coordinates_reply(connection, placeCookie, nullptr), &std::free);
    WindowOnScreenReply<xcb_get_geometry_reply_t> size(xcb_get_geometry_reply(connection, sizeCookie, nullptr),
                                                       &std::free);
    if (!place || !size) return window->geometry();
    return inQtCoordinates(QRect(place->dst_x, place->dst_y, size->width, size->height), window->screen());
}

}  // namespace brimlet
