#include "Platform/Desktop/ActiveWindowWatcher.h"

#include <cstdlib>
#include <memory>
#include <optional>

#include <QCoreApplication>
#include <QGuiApplication>
#include <QWindow>
#include <xcb/xcb.h>

#include "Platform/Desktop/X11Display.h"

namespace brimlet {
namespace {

// The window the window manager names active; none when it names none.
std::optional<xcb_window_t> readActiveWindow(xcb_connection_t* connection, std::uint32_t atom) {
    return X11Display::property32(connection, X11Display::root(connection), atom, XCB_ATOM_WINDOW);
}

bool isBrimletsWindow(xcb_window_t id) {
    for (QWindow* window : QGuiApplication::allWindows())
        if (window->handle() != nullptr && window->winId() == id) return true;
    return false;
}

}  // namespace

ActiveWindowWatcher::ActiveWindowWatcher(QObject* parent)
    : QObject(parent), activeWindowAtom_(X11Display::atom(X11Display::connection(), "_NET_ACTIVE_WINDOW")) {
    if (activeWindowAtom_ == XCB_ATOM_NONE) return;
    // Qt listens to the root window's property changes already.
    activeWindow_ = readActiveWindow(X11Display::connection(), activeWindowAtom_).value_or(XCB_WINDOW_NONE);
    QCoreApplication::instance()->installNativeEventFilter(this);
}

ActiveWindowWatcher::~ActiveWindowWatcher() {
    if (activeWindowAtom_ != XCB_ATOM_NONE && QCoreApplication::instance())
        QCoreApplication::instance()->removeNativeEventFilter(this);
}

bool ActiveWindowWatcher::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
    if (eventType != "xcb_generic_event_t") return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    if ((event->response_type & ~0x80) != XCB_PROPERTY_NOTIFY) return false;
    const auto* change = reinterpret_cast<const xcb_property_notify_event_t*>(event);
    if (change->atom == activeWindowAtom_ && change->window == X11Display::root(X11Display::connection()))
        activeWindowChanged();
    return false;
}

// Only a change counts, and only to another program's window.
void ActiveWindowWatcher::activeWindowChanged() {
    const xcb_window_t active = readActiveWindow(X11Display::connection(), activeWindowAtom_).value_or(XCB_WINDOW_NONE);
    if (active == activeWindow_) return;
    activeWindow_ = active;
    if (active != XCB_WINDOW_NONE && !isBrimletsWindow(active)) emit otherWindowActivated();
}

}  // namespace brimlet
