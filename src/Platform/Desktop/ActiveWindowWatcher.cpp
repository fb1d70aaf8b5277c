#include "Platform/Desktop/ActiveWindowWatcher.h"

#include <cstdlib>
#include <memory>
#include <optional>

#include <QCoreApplication>
#include <QGuiApplication>
#include <QTimer>
#include <QWindow>
#include <xcb/xcb.h>

#include "Platform/Desktop/X11Display.h"

namespace brimlet {
namespace {

// The window `place` names active; none when it names none, or only the
// focus following the pointer (ctwm names PointerRoot so).
xcb_window_t readActiveWindow(xcb_connection_t* connection, xcb_window_t place, std::uint32_t atom) {
    const xcb_window_t named = X11Display::property32(connection, place, atom, XCB_ATOM_WINDOW).value_or(XCB_WINDOW_NONE);
    return named == XCB_INPUT_FOCUS_POINTER_ROOT ? static_cast<xcb_window_t>(XCB_WINDOW_NONE) : named;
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
    // Qt listens to the root window's property changes already. The
    // requests to activate a window (a task bar's, a pager's, another
    // program's) go to the root window for those that listen to its
    // substructure: Brimlet hears them too, as the window manager may leave
    // the property as it is (it counts the window active already, though one
    // of Brimlet's popups took the keyboard without it).
    xcb_connection_t* connection = X11Display::connection();
    for (const char* name : {"_NET_ACTIVE_WINDOW", "_NET_WM_STATE", "WM_CHANGE_STATE", "_KDE_WM_CHANGE_STATE",
                             "_NET_CLOSE_WINDOW", "_NET_MOVERESIZE_WINDOW", "_NET_WM_MOVERESIZE", "_NET_RESTACK_WINDOW",
                             "_NET_REQUEST_FRAME_EXTENTS", "_NET_WM_DESKTOP", "_NET_WM_FULLSCREEN_MONITORS"})
        requestTypes_.insert(X11Display::atom(connection, name));
    X11Display::listenOnRoot(connection, XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY);
    listenOnVirtualRoots();
    activeWindow_ = namedActive();
    activeWasBrimlets_ = isBrimletsWindow(activeWindow_);
    QCoreApplication::instance()->installNativeEventFilter(this);
}

ActiveWindowWatcher::~ActiveWindowWatcher() {
    if (activeWindowAtom_ != XCB_ATOM_NONE && QCoreApplication::instance())
        QCoreApplication::instance()->removeNativeEventFilter(this);
}

bool ActiveWindowWatcher::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
    if (eventType != "xcb_generic_event_t") return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    if ((event->response_type & ~0x80) == XCB_CLIENT_MESSAGE) {
        const auto* request = reinterpret_cast<const xcb_client_message_event_t*>(event);
        // Requests about Brimlet's own windows, to minimise or restate them,
        // are the window manager's to carry out: Brimlet hears them only
        // through the root window, and Qt has nothing to do with them.
        if (isBrimletsWindow(request->window)) return requestTypes_.contains(request->type);
        if (request->type != activeWindowAtom_ || request->window == XCB_WINDOW_NONE) return false;
        emit activationRequested(request->window, namedActive() == request->window);
        return false;
    }
    xcb_connection_t* connection = X11Display::connection();
    // A window manager that starts after Brimlet makes its virtual root then.
    if ((event->response_type & ~0x80) == XCB_MAP_NOTIFY) {
        const auto* mapped = reinterpret_cast<const xcb_map_notify_event_t*>(event);
        if (mapped->event == X11Display::root(connection) && !virtualRoots_.contains(mapped->window) &&
            X11Display::isVirtualRoot(connection, mapped->window))
            listenOn(mapped->window);
        return false;
    }
    if ((event->response_type & ~0x80) != XCB_PROPERTY_NOTIFY) return false;
    const auto* change = reinterpret_cast<const xcb_property_notify_event_t*>(event);
    if (change->atom == activeWindowAtom_ &&
        (change->window == X11Display::root(connection) || virtualRoots_.contains(change->window)))
        activeWindowChanged(change->window);
    return false;
}

void ActiveWindowWatcher::listenOnVirtualRoots() {
    for (const xcb_window_t virtualRoot : X11Display::virtualRoots(X11Display::connection())) listenOn(virtualRoot);
}

void ActiveWindowWatcher::listenOn(xcb_window_t virtualRoot) {
    X11Display::listenOn(X11Display::connection(), virtualRoot, XCB_EVENT_MASK_PROPERTY_CHANGE);
    virtualRoots_.insert(virtualRoot);
}

// A window manager with a virtual root names the active window there (the
// root window's may name none, or an old one); one without, on the root.
xcb_window_t ActiveWindowWatcher::namedActive() const {
    xcb_connection_t* connection = X11Display::connection();
    for (const xcb_window_t virtualRoot : virtualRoots_)
        if (X11Display::hasProperty(connection, virtualRoot, activeWindowAtom_))
            return readActiveWindow(connection, virtualRoot, activeWindowAtom_);
    return readActiveWindow(connection, X11Display::root(connection), activeWindowAtom_);
}

// Only a change counts, and only to another program's window.
void ActiveWindowWatcher::activeWindowChanged(xcb_window_t place) {
    const xcb_window_t active = readActiveWindow(X11Display::connection(), place, activeWindowAtom_);
    if (active == activeWindow_) return;
    const xcb_window_t previous = activeWindow_;
    const bool previousWasBrimlets = activeWasBrimlets_;
    activeWindow_ = active;
    activeWasBrimlets_ = isBrimletsWindow(active);
    if (active != XCB_WINDOW_NONE && !activeWasBrimlets_) emit otherWindowActivated(active, previous, previousWasBrimlets);
}

}  // namespace brimlet
