/*
 * Reads and writes a window's ICCCM WM_HINTS over the shared XCB connection, and reads the name
 * the window manager gives its EWMH check window. mapInTheBackground keeps whatever hints the
 * window has and adds the initial-state flag with the iconic state, and mapsInTheBackground reads
 * the same two fields back.
 */
#include "Platform/Desktop/BackgroundTab.h"

#include <array>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string_view>

#include <QWidget>
#include <xcb/xcb.h>

#include "Platform/Desktop/X11Display.h"

namespace brimlet {
namespace {

// ICCCM's WM_HINTS: nine 32-bit fields, the flags first, the initial state third.
using WindowHints = std::array<std::uint32_t, 9>;
// Bit 2 of the flags is ICCCM's state hint, which makes the initial-state field count; 3 in that
// field is IconicState.
constexpr std::uint32_t stateHintFlag = 2;
constexpr std::uint32_t iconicState = 3;

// xcb allocates replies with malloc, so std::free releases them when the pointer goes.
template <typename Reply>
using XReply = std::unique_ptr<Reply, decltype(&std::free)>;

WindowHints readWindowHints(xcb_connection_t* connection, xcb_window_t window) {
    WindowHints hints{};
    XReply<xcb_get_property_reply_t> reply(
        xcb_get_property_reply(connection,
                               xcb_get_property(connection, 0, window, XCB_ATOM_WM_HINTS, XCB_ATOM_WM_HINTS, 0,
                                                hints.size()),
                               nullptr),
        &std::free);
    // No hints, or hints not in 32-bit units, leave every field zero, so no flag is set.
    if (!reply || reply->format != 32) return hints;
    const auto length = static_cast<std::size_t>(xcb_get_property_value_length(reply.get()));
    // A shorter property fills only its first fields; the request asked for at most nine 32-bit
    // units, so a longer one is cut there.
    std::memcpy(hints.data(), xcb_get_property_value(reply.get()), std::min(length, sizeof(hints)));
    return hints;
}

std::string_view nameOf(const XReply<xcb_get_property_reply_t>& reply) {
    if (!reply || reply->format != 8) return {};
    return {static_cast<const char*>(xcb_get_property_value(reply.get())),
            static_cast<std::size_t>(xcb_get_property_value_length(reply.get()))};
}

}  // namespace

bool BackgroundTab::windowManagerTabsNewWindows() {
    xcb_connection_t* connection = X11Display::connection();
    if (connection == nullptr) return false;
    const std::optional<std::uint32_t> check =
        X11Display::property32(connection, X11Display::root(connection),
                               X11Display::atom(connection, "_NET_SUPPORTING_WM_CHECK"), XCB_ATOM_WINDOW);
    if (!check || *check == XCB_WINDOW_NONE) return false;
    const xcb_atom_t name = X11Display::atom(connection, "_NET_WM_NAME");
    const xcb_atom_t utf8 = X11Display::atom(connection, "UTF8_STRING");
    XReply<xcb_get_property_reply_t> reply(
        xcb_get_property_reply(connection, xcb_get_property(connection, 0, *check, name, utf8, 0, 16), nullptr),
        &std::free);
    return nameOf(reply) == "notion";
}

void BackgroundTab::mapInTheBackground(QWidget* window) {
    xcb_connection_t* connection = X11Display::connection();
    if (connection == nullptr || window == nullptr) return;
    const auto id = static_cast<xcb_window_t>(window->winId());
    WindowHints hints = readWindowHints(connection, id);
    hints[0] |= stateHintFlag;
    hints[2] = iconicState;
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, XCB_ATOM_WM_HINTS, XCB_ATOM_WM_HINTS, 32,
                        static_cast<std::uint32_t>(hints.size()), hints.data());
}

bool BackgroundTab::mapsInTheBackground(const QWidget* window) {
    xcb_connection_t* connection = X11Display::connection();
    // A widget with no native window yet has no hints; internalWinId, unlike winId, creates none.
    if (connection == nullptr || window == nullptr || window->internalWinId() == 0) return false;
    const WindowHints hints = readWindowHints(connection, static_cast<xcb_window_t>(window->internalWinId()));
    return (hints[0] & stateHintFlag) != 0 && hints[2] == iconicState;
}

}  // namespace brimlet
