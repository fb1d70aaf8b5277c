#include "Platform/Desktop/PopupGrab.h"

#include <cstdlib>

#include <QApplication>
#include <QWidget>
#include <QWindow>
#include <qguiapplication_platform.h>

#include <xcb/xcb.h>

#include "Platform/Desktop/RecentUserInput.h"
#include "Platform/Desktop/X11Display.h"

namespace brimlet {
namespace {

// The grabs are the X server's; elsewhere popups hold nothing this way.
bool onX11() { return QGuiApplication::platformName() == QStringLiteral("xcb"); }

void focusWindow(xcb_connection_t* connection, xcb_window_t window) {
    xcb_set_input_focus(connection, XCB_INPUT_FOCUS_PARENT, window, XCB_CURRENT_TIME);
    xcb_flush(connection);
}

// Whether the window system's keyboard focus is on one of Brimlet's windows
// (asked of the server: focus given just now counts, before its events come).
bool theFocusIsBrimlets(xcb_connection_t* connection) {
    xcb_get_input_focus_reply_t* reply =
        xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr);
    if (reply == nullptr) return false;
    const xcb_window_t focused = reply->focus;
    std::free(reply);
    for (QWindow* window : QGuiApplication::topLevelWindows())
        if (window->handle() != nullptr && static_cast<xcb_window_t>(window->winId()) == focused) return true;
    return false;
}

}  // namespace

void PopupGrab::release() {
    if (!onX11()) return;
    // The window system lets go of the application's grab whichever of its
    // windows asks; each popup's window asks, so that none of them still
    // counts as the grabbing one.
    bool grabbing = false;
    for (QWindow* window : QGuiApplication::topLevelWindows()) {
        if (window->type() != Qt::Popup || !window->isVisible()) continue;
        window->setKeyboardGrabEnabled(false);
        window->setMouseGrabEnabled(false);
        grabbing = true;
    }
    // A popup that had the keyboard by its grab keeps it by the focus instead
    // (without a focus window Qt ends every popup): the window that had it,
    // not a popup that opened since (a card the user did not ask for takes
    // no keyboard). Where the keyboard is elsewhere, it stays there.
    xcb_connection_t* connection = X11Display::connection();
    if (!grabbing || connection == nullptr || theFocusIsBrimlets(connection)) return;
    QWindow* holder = QGuiApplication::focusWindow();
    if (holder == nullptr || !holder->isVisible()) {
        // A popover the user just opened has the keyboard by the grab Qt took
        // for it, before Qt hears of it.
        QWidget* popup = RecentUserInput::shared().justNow() ? QApplication::activePopupWidget() : nullptr;
        holder = popup != nullptr ? popup->windowHandle() : nullptr;
    }
    if (holder != nullptr) focusWindow(connection, static_cast<xcb_window_t>(holder->winId()));
}

void PopupGrab::restore() {
    if (!onX11()) return;
    QWidget* popup = QApplication::activePopupWidget();
    QWindow* window = popup != nullptr ? popup->windowHandle() : nullptr;
    if (window == nullptr || !window->isVisible()) return;
    if (window->setKeyboardGrabEnabled(true) && !window->setMouseGrabEnabled(true))
        window->setKeyboardGrabEnabled(false);
}

void PopupGrab::focus(QWidget* popup) {
    xcb_connection_t* connection = X11Display::connection();
    if (connection == nullptr || popup == nullptr || !popup->isVisible()) return;
    // Mapped by now: the map request went before on the same connection.
    focusWindow(connection, static_cast<xcb_window_t>(popup->winId()));
}

bool PopupGrab::hasFocus(QWidget* popup) {
    xcb_connection_t* connection = X11Display::connection();
    if (connection == nullptr || popup == nullptr || !popup->isVisible()) return false;
    xcb_get_input_focus_reply_t* reply = xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr);
    const bool focused = reply != nullptr && reply->focus == static_cast<xcb_window_t>(popup->winId());
    std::free(reply);
    return focused;
}

}  // namespace brimlet
