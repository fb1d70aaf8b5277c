#include "Platform/Desktop/InputHint.h"

#include <cstdlib>
#include <memory>
#include <vector>

#include <QWidget>
#include <QWindow>
#include <xcb/xcb.h>

#include "Platform/Desktop/X11Display.h"

namespace brimlet {
namespace {

using WindowType = std::vector<xcb_atom_t>;

WindowType readType(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t property) {
    std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> reply(
        xcb_get_property_reply(connection, xcb_get_property(connection, 0, window, property, XCB_ATOM_ATOM, 0, 32),
                               nullptr),
        &std::free);
    if (!reply || reply->format != 32) return {};
    const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply.get()));
    return WindowType(atoms, atoms + xcb_get_property_value_length(reply.get()) / 4);
}

}  // namespace

void InputHint::set(QWidget* window, bool takesKeyboard) {
    xcb_connection_t* connection = X11Display::connection();
    QWindow* handle = window != nullptr ? window->windowHandle() : nullptr;
    if (connection == nullptr || handle == nullptr) return;
    if (handle->flags().testFlag(Qt::WindowDoesNotAcceptFocus) == !takesKeyboard) return;
    // Qt tells the window type anew with the flags; the one told before stays.
    const auto id = static_cast<xcb_window_t>(window->winId());
    const xcb_atom_t typeProperty = X11Display::atom(connection, "_NET_WM_WINDOW_TYPE");
    const WindowType type = readType(connection, id, typeProperty);
    handle->setFlag(Qt::WindowDoesNotAcceptFocus, !takesKeyboard);
    if (!type.empty())
        xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, typeProperty, XCB_ATOM_ATOM, 32,
                            static_cast<std::uint32_t>(type.size()), type.data());
    xcb_flush(connection);
}

bool InputHint::declines(const QWidget* window) {
    const QWindow* handle = window != nullptr ? window->windowHandle() : nullptr;
    return handle != nullptr && handle->flags().testFlag(Qt::WindowDoesNotAcceptFocus);
}

}  // namespace brimlet
