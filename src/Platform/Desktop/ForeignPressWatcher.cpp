#include "Platform/Desktop/ForeignPressWatcher.h"

#include <cstdlib>
#include <memory>

#include <QApplication>
#include <QMouseEvent>
#include <QTimer>
#include <QWidget>
#include <xcb/xcb.h>

#include "Platform/Desktop/BrimletWindows.h"
#include "Platform/Desktop/CardAnswerGate.h"
#include "Platform/Desktop/ForeignClickForwarder.h"
#include "Platform/Desktop/WindowPresenter.h"
#include "Platform/Desktop/X11Display.h"

namespace brimlet {
namespace {

// Whether `window` has WM_STATE: a program's own window, which a window
// manager holds in a frame.
bool isClientWindow(xcb_connection_t* connection, xcb_window_t window) {
    const xcb_atom_t state = X11Display::atom(connection, "WM_STATE", true);
    if (state == XCB_ATOM_NONE) return false;
    std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> reply(
        xcb_get_property_reply(connection, xcb_get_property(connection, 0, window, state, XCB_GET_PROPERTY_TYPE_ANY, 0, 0),
                               nullptr),
        &std::free);
    return reply && reply->type != XCB_ATOM_NONE;
}

// The program's window under the pointer: the top-level window there, or
// the window with WM_STATE inside its frame; none over the bare desktop.
xcb_window_t clientUnderPointer(xcb_connection_t* connection) {
    std::unique_ptr<xcb_query_pointer_reply_t, decltype(&std::free)> pointer(
        xcb_query_pointer_reply(connection, xcb_query_pointer(connection, X11Display::root(connection)), nullptr),
        &std::free);
    if (!pointer || pointer->child == XCB_WINDOW_NONE) return XCB_WINDOW_NONE;
    xcb_window_t window = pointer->child;
    // Down from the frame, a few windows at most, along the pointer.
    for (int down = 0; down < 4 && window != XCB_WINDOW_NONE; ++down) {
        if (isClientWindow(connection, window)) return window;
        std::unique_ptr<xcb_query_pointer_reply_t, decltype(&std::free)> inner(
            xcb_query_pointer_reply(connection, xcb_query_pointer(connection, window), nullptr), &std::free);
        window = inner ? inner->child : static_cast<xcb_window_t>(XCB_WINDOW_NONE);
    }
    return XCB_WINDOW_NONE;
}

// The keyboard goes to the program pressed on, unless it already went
// somewhere else than Brimlet.
void handTheKeyboardOver() {
    xcb_connection_t* connection = X11Display::connection();
    if (connection == nullptr) return;
    const xcb_window_t focus = BrimletWindows::inputFocus(connection);
    if (!BrimletWindows::isNowhere(connection, focus) && !BrimletWindows::contains(connection, focus)) return;
    const xcb_window_t client = clientUnderPointer(connection);
    if (client == XCB_WINDOW_NONE || BrimletWindows::contains(connection, client)) return;
    xcb_set_input_focus(connection, XCB_INPUT_FOCUS_POINTER_ROOT, client, XCB_CURRENT_TIME);
    xcb_flush(connection);
}

bool isCard(const QWidget* popup) { return popup != nullptr && CardAnswerGate::of(popup) != nullptr; }

}  // namespace

ForeignPressWatcher::ForeignPressWatcher(QObject* parent) : QObject(parent) {
    if (X11Display::connection() != nullptr) qApp->installEventFilter(this);
}

ForeignPressWatcher::~ForeignPressWatcher() { qApp->removeEventFilter(this); }

bool ForeignPressWatcher::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonRelease) return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    QWidget* popup = QApplication::activePopupWidget();
    if (widget == nullptr || popup == nullptr || widget->window() != popup) return false;
    const auto* mouse = static_cast<QMouseEvent*>(event);
    if (type == QEvent::MouseButtonPress) {
        const QPoint global = mouse->globalPosition().toPoint();
        if (popup->rect().contains(popup->mapFromGlobal(global)) || QApplication::widgetAt(global) != nullptr)
            return false;
        pressed_ = true;
        heldBack_ = isCard(popup) && ForeignClickForwarder::isAvailable();
        return heldBack_;
    }
    if (!pressed_) return false;
    pressed_ = false;
    emit otherProgramPressed();
    const bool heldBack = heldBack_;
    heldBack_ = false;
    if (heldBack) {
        WindowPresenter::dismissPopovers();
        ForeignClickForwarder::click(mouse->button());
    }
    // After the popover's own handling of the release, which hands it on.
    QTimer::singleShot(0, this, [] { handTheKeyboardOver(); });
    return heldBack;
}

}  // namespace brimlet
