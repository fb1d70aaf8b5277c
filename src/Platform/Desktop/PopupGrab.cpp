#include "Platform/Desktop/PopupGrab.h"

#include <cstdlib>

#include <QApplication>
#include <QWidget>
#include <QWindow>
#include <qguiapplication_platform.h>

#include <xcb/xcb.h>

namespace brimlet {
namespace {

// The grabs are the X server's; elsewhere popups hold nothing this way.
bool onX11() { return QGuiApplication::platformName() == QStringLiteral("xcb"); }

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
    // An open popup had the keyboard by its grab: the topmost one keeps it by
    // the focus instead (without a focus window Qt ends every popup).
    if (grabbing) focus(QApplication::activePopupWidget());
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
    auto* x11 = qGuiApp != nullptr ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t* connection = x11 != nullptr ? x11->connection() : nullptr;
    if (connection == nullptr || popup == nullptr || !popup->isVisible()) return;
    // Mapped by now: the map request went before on the same connection.
    xcb_set_input_focus(connection, XCB_INPUT_FOCUS_PARENT, static_cast<xcb_window_t>(popup->winId()),
                        XCB_CURRENT_TIME);
    xcb_flush(connection);
}

bool PopupGrab::hasFocus(QWidget* popup) {
    auto* x11 = qGuiApp != nullptr ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t* connection = x11 != nullptr ? x11->connection() : nullptr;
    if (connection == nullptr || popup == nullptr || !popup->isVisible()) return false;
    xcb_get_input_focus_reply_t* reply = xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr);
    const bool focused = reply != nullptr && reply->focus == static_cast<xcb_window_t>(popup->winId());
    std::free(reply);
    return focused;
}

}  // namespace brimlet
