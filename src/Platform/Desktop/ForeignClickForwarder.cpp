#include "Platform/Desktop/ForeignClickForwarder.h"

#include <cstdint>

#include <QGuiApplication>
#include <qguiapplication_platform.h>

#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include "Platform/Desktop/X11Display.h"

namespace brimlet {
namespace {

// The X button number of a Qt button; 0 for buttons X has no number for.
std::uint8_t xButton(Qt::MouseButton button) {
    switch (button) {
    case Qt::LeftButton: return 1;
    case Qt::MiddleButton: return 2;
    case Qt::RightButton: return 3;
    default: return 0;
    }
}

// The X connection when the application runs on an X server with the test
// extension; nullptr otherwise.
xcb_connection_t* testConnection() {
    xcb_connection_t* connection = X11Display::connection();
    if (connection == nullptr) return nullptr;
    const xcb_query_extension_reply_t* extension = xcb_get_extension_data(connection, &xcb_test_id);
    return extension != nullptr && extension->present ? connection : nullptr;
}

}  // namespace

bool ForeignClickForwarder::isAvailable() { return testConnection() != nullptr; }

bool ForeignClickForwarder::click(Qt::MouseButton button) {
    xcb_connection_t* connection = testConnection();
    const std::uint8_t detail = xButton(button);
    if (connection == nullptr || detail == 0) return false;
    // Sent after the popup's release of the pointer on the same connection, so
    // the server handles them once the pointer is free.
    xcb_test_fake_input(connection, XCB_BUTTON_PRESS, detail, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    xcb_test_fake_input(connection, XCB_BUTTON_RELEASE, detail, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    xcb_flush(connection);
    return true;
}

}  // namespace brimlet
