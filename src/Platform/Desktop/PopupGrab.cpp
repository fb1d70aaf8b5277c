#include "Platform/Desktop/PopupGrab.h"

#include <cstdlib>

#include <QApplication>
#include <QWidget>
#include <QWindow>
#include <qguiapplication_platform.h>

#include <xcb/xcb.h>

#include "Platform/Desktop/BrimletWindows.h"
#include "Platform/Desktop/RecentUserInput.h"
#include "Platform/Desktop/X11Display.h"

namespace brimlet {
namespace {

// The grabs are the X server's; elsewhere popups hold nothing this way.
bool onX11() { return QGuiApplication::platformName() == QStringLiteral("xcb"); }

void focusWindow(xcb_connection_t* connection, xcb_window_t window, xcb_timestamp_t time = XCB_CURRENT_TIME) {
    xcb_set_input_focus(connection, XCB_INPUT_FOCUS_PARENT, window, time);
    xcb_flush(connection);
}

}  // namespace

void PopupGrab::release() {
    if (!onX11()) return;
    // The window system lets go of the application's grab whichever of its
    // windows asks; each popup's window asks, so that none of them still
    // counts as the grabbing one. The pointer stays held: a press on another
    // program still reaches the popups, which close for it and hand it on.
    bool grabbing = false;
    for (QWindow* window : QGuiApplication::topLevelWindows()) {
        if (window->type() != Qt::Popup || !window->isVisible()) continue;
        window->setKeyboardGrabEnabled(false);
        grabbing = true;
    }
    // The keyboard stays where the window system has it: with Brimlet's
    // window that has the focus, or with another program (Qt's own focus
    // window may still name Brimlet's a moment after the keyboard went
    // there). Only where it would reach no window at all, a popover the user
    // just opened, which had it by the grab, keeps it by the focus.
    xcb_connection_t* connection = X11Display::connection();
    if (!grabbing || connection == nullptr) return;
    if (!BrimletWindows::isNowhere(connection, BrimletWindows::inputFocus(connection))) return;
    QWidget* popup = RecentUserInput::shared().justNow() ? QApplication::activePopupWidget() : nullptr;
    if (popup != nullptr) focusWindow(connection, static_cast<xcb_window_t>(popup->winId()));
}

void PopupGrab::restore() {
    if (!onX11()) return;
    QWidget* popup = QApplication::activePopupWidget();
    QWindow* window = popup != nullptr ? popup->windowHandle() : nullptr;
    if (window == nullptr || !window->isVisible()) return;
    if (window->setKeyboardGrabEnabled(true) && !window->setMouseGrabEnabled(true))
        window->setKeyboardGrabEnabled(false);
}

void PopupGrab::focus(QWidget* popup, std::uint32_t time) {
    xcb_connection_t* connection = X11Display::connection();
    if (connection == nullptr || popup == nullptr || !popup->isVisible()) return;
    // Mapped by now: the map request went before on the same connection.
    focusWindow(connection, static_cast<xcb_window_t>(popup->winId()), time);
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
