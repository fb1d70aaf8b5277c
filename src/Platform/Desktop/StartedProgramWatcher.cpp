#include "Platform/Desktop/StartedProgramWatcher.h"

#include <algorithm>
#include <cstdlib>
#include <memory>

#include <QCoreApplication>
#include <QGuiApplication>
#include <QTimer>
#include <QWindow>

#include "Platform/Desktop/KeyboardWhereabouts.h"
#include "Platform/Desktop/X11Display.h"

namespace brimlet {

bool StartedProgramWatcher::popoversOpen() {
    for (const QWindow* window : QGuiApplication::topLevelWindows())
        if (window->type() == Qt::Popup && window->isVisible()) return true;
    return false;
}

StartedProgramWatcher::StartedProgramWatcher(QObject* parent) : QObject(parent) {
    xcb_connection_t* connection = X11Display::connection();
    if (connection == nullptr) return;
    X11Display::listenOnRoot(connection, XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY);
    QCoreApplication::instance()->installNativeEventFilter(this);
    watching_ = true;
}

StartedProgramWatcher::~StartedProgramWatcher() {
    if (watching_ && QCoreApplication::instance()) QCoreApplication::instance()->removeNativeEventFilter(this);
}

bool StartedProgramWatcher::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
    if (eventType != "xcb_generic_event_t") return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    const xcb_window_t root = X11Display::root(X11Display::connection());
    // Menus and the like (override-redirect) are no program coming up.
    if ((event->response_type & ~0x80) == XCB_CREATE_NOTIFY) {
        const auto* made = reinterpret_cast<const xcb_create_notify_event_t*>(event);
        if (made->parent == root && !made->override_redirect && popoversOpen()) windowMade(made->window);
        return false;
    }
    if ((event->response_type & ~0x80) != XCB_MAP_NOTIFY) return false;
    // A frame the window manager maps on the root window (awesome's are
    // override-redirect), or a window it does not frame; or a window made
    // while the popovers were open mapped in a frame in a virtual root, which
    // tells only that window.
    const auto* mapped = reinterpret_cast<const xcb_map_notify_event_t*>(event);
    const bool open = popoversOpen();
    if (!open && made_.empty()) return false;
    if (mapped->event == root) {
        const xcb_window_t topLevel = mapped->window;
        QTimer::singleShot(0, this, [this, topLevel, open] { windowMapped(topLevel, open); });
    } else if (mapped->event == mapped->window && wasMade(mapped->window)) {
        const xcb_window_t window = mapped->window;
        QTimer::singleShot(0, this, [this, window, open] { madeWindowMapped(window, open); });
    }
    return false;
}

void StartedProgramWatcher::windowMade(xcb_window_t window) {
    constexpr std::size_t mostRemembered = 16;
    if (made_.size() == mostRemembered) made_.erase(made_.begin());
    made_.push_back({window, {}});
    made_.back().since.start();
    // A window manager that keeps every window in a virtual root maps the
    // program's window there, where the root window's events tell nothing:
    // the window itself tells from now on, and what it is now tells whether
    // it was mapped before.
    xcb_connection_t* connection = X11Display::connection();
    X11Display::listenOn(connection, window, XCB_EVENT_MASK_STRUCTURE_NOTIFY);
    if (KeyboardWhereabouts::isViewable(connection, window))
        QTimer::singleShot(0, this, [this, window] { madeWindowMapped(window, true); });
}

void StartedProgramWatcher::madeWindowMapped(xcb_window_t window, bool popoversWereOpen) {
    xcb_connection_t* connection = X11Display::connection();
    const xcb_window_t topLevel = X11Display::topLevel(connection, window);
    // Elsewhere the frame's own mapping on the root window told already.
    if (topLevel == XCB_WINDOW_NONE || X11Display::parent(connection, topLevel) == X11Display::root(connection)) return;
    windowMapped(topLevel, popoversWereOpen);
}

bool StartedProgramWatcher::wasMade(xcb_window_t window) const {
    return std::any_of(made_.begin(), made_.end(), [window](const MadeWindow& made) { return made.window == window; });
}

bool StartedProgramWatcher::madeJustNow(xcb_window_t window) {
    // Long enough for a program to come up, short enough that a window it
    // keeps hidden and shows later is not taken for it.
    constexpr qint64 startingTime = 5000;
    std::erase_if(made_, [](const MadeWindow& made) { return made.since.elapsed() > startingTime; });
    const auto found =
        std::find_if(made_.begin(), made_.end(), [window](const MadeWindow& made) { return made.window == window; });
    if (found == made_.end()) return false;
    made_.erase(found);
    return true;
}

void StartedProgramWatcher::windowMapped(xcb_window_t topLevel, bool popoversWereOpen) {
    const xcb_window_t program = KeyboardWhereabouts::programIn(X11Display::connection(), topLevel);
    if (program == XCB_WINDOW_NONE) return;
    const bool madeWhileOpen = madeJustNow(program);
    if (madeWhileOpen || popoversWereOpen) emit programCameUp(topLevel, program, popoversWereOpen, madeWhileOpen);
}

}  // namespace brimlet
