#include "Platform/Desktop/ActiveWindowWatcher.h"

#include <cstdlib>
#include <memory>
#include <optional>

#include <QCoreApplication>
#include <QGuiApplication>
#include <QWindow>
#include <xcb/xcb.h>

namespace brimlet {
namespace {

xcb_connection_t* activeWindowConnection() {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

xcb_window_t rootOfFirstScreen(xcb_connection_t* connection) {
    return xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
}

std::uint32_t internActiveWindowAtom(xcb_connection_t* connection) {
    if (connection == nullptr) return XCB_ATOM_NONE;
    static constexpr char name[] = "_NET_ACTIVE_WINDOW";
    auto cookie = xcb_intern_atom(connection, 0, sizeof(name) - 1, name);
    std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(xcb_intern_atom_reply(connection, cookie, nullptr),
                                                                          &std::free);
    return reply ? reply->atom : static_cast<std::uint32_t>(XCB_ATOM_NONE);
}

// The window the window manager names active; none when it names none.
std::optional<xcb_window_t> readActiveWindow(xcb_connection_t* connection, std::uint32_t atom) {
    auto cookie = xcb_get_property(connection, 0, rootOfFirstScreen(connection), atom, XCB_ATOM_WINDOW, 0, 1);
    std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> reply(
        xcb_get_property_reply(connection, cookie, nullptr), &std::free);
    if (!reply || reply->format != 32 || xcb_get_property_value_length(reply.get()) < 4) return std::nullopt;
    return *static_cast<const xcb_window_t*>(xcb_get_property_value(reply.get()));
}

bool isBrimletsWindow(xcb_window_t id) {
    for (QWindow* window : QGuiApplication::allWindows())
        if (window->handle() != nullptr && window->winId() == id) return true;
    return false;
}

}  // namespace

ActiveWindowWatcher::ActiveWindowWatcher(QObject* parent)
    : QObject(parent), activeWindowAtom_(internActiveWindowAtom(activeWindowConnection())) {
    if (activeWindowAtom_ == XCB_ATOM_NONE) return;
    // Qt listens to the root window's property changes already.
    activeWindow_ = readActiveWindow(activeWindowConnection(), activeWindowAtom_).value_or(XCB_WINDOW_NONE);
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
    if (change->atom == activeWindowAtom_ && change->window == rootOfFirstScreen(activeWindowConnection()))
        activeWindowChanged();
    return false;
}

// Only a change counts, and only to another program's window.
void ActiveWindowWatcher::activeWindowChanged() {
    const xcb_window_t active = readActiveWindow(activeWindowConnection(), activeWindowAtom_).value_or(XCB_WINDOW_NONE);
    if (active == activeWindow_) return;
    activeWindow_ = active;
    if (active != XCB_WINDOW_NONE && !isBrimletsWindow(active)) emit otherWindowActivated();
}

}  // namespace brimlet
