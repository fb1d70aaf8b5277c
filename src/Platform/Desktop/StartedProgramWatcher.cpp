#include "Platform/Desktop/StartedProgramWatcher.h"

#include <cstdlib>
#include <memory>

#include <QCoreApplication>
#include <QGuiApplication>
#include <QTimer>
#include <QWindow>

#include "Platform/Desktop/KeyboardWhereabouts.h"
#include "Platform/Desktop/X11Display.h"

namespace brimlet {
namespace {

// Adds the root window's substructure (the windows mapped on it) to what
// Brimlet hears of it.
void listenToMappedWindows(xcb_connection_t* connection) {
    const xcb_window_t root = X11Display::root(connection);
    std::unique_ptr<xcb_get_window_attributes_reply_t, decltype(&std::free)> attributes(
        xcb_get_window_attributes_reply(connection, xcb_get_window_attributes(connection, root), nullptr), &std::free);
    if (!attributes) return;
    const std::uint32_t mask = attributes->your_event_mask | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(connection, root, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(connection);
}

bool popoversOpen() {
    for (const QWindow* window : QGuiApplication::topLevelWindows())
        if (window->type() == Qt::Popup && window->isVisible()) return true;
    return false;
}

}  // namespace

StartedProgramWatcher::StartedProgramWatcher(QObject* parent) : QObject(parent) {
    xcb_connection_t* connection = X11Display::connection();
    if (connection == nullptr) return;
    listenToMappedWindows(connection);
    QCoreApplication::instance()->installNativeEventFilter(this);
    watching_ = true;
}

StartedProgramWatcher::~StartedProgramWatcher() {
    if (watching_ && QCoreApplication::instance()) QCoreApplication::instance()->removeNativeEventFilter(this);
}

bool StartedProgramWatcher::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
    if (eventType != "xcb_generic_event_t") return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    if ((event->response_type & ~0x80) != XCB_MAP_NOTIFY) return false;
    const auto* mapped = reinterpret_cast<const xcb_map_notify_event_t*>(event);
    // A frame the window manager maps on the root window; menus and the like
    // (override-redirect) are no program coming up.
    if (mapped->event != X11Display::root(X11Display::connection()) || mapped->override_redirect || !popoversOpen())
        return false;
    const xcb_window_t topLevel = mapped->window;
    QTimer::singleShot(0, this, [this, topLevel] { windowMapped(topLevel); });
    return false;
}

void StartedProgramWatcher::windowMapped(xcb_window_t topLevel) {
    xcb_connection_t* connection = X11Display::connection();
    const xcb_window_t program = KeyboardWhereabouts::programIn(connection, topLevel);
    if (program == XCB_WINDOW_NONE || !popoversOpen()) return;
    emit programCameUp();
    // Once the popovers closed and let go of the keyboard.
    QTimer::singleShot(0, this, [program] {
        xcb_connection_t* connection = X11Display::connection();
        if (!KeyboardWhereabouts::canTakeTheKeyboard(connection, program)) return;
        xcb_set_input_focus(connection, XCB_INPUT_FOCUS_POINTER_ROOT, program, XCB_CURRENT_TIME);
        xcb_flush(connection);
    });
}

}  // namespace brimlet
