/*
 * Watches the X events that can move the keyboard and, after each, reads where it is. When it sits
 * on a Brimlet window that takes no keyboard, or on no window, the guard sets the X input focus on
 * a program's window. The constructor subscribes to focus changes on the root and installs the
 * filter. nativeEventFilter picks the relevant events. checkSoon runs check on the next event-loop
 * turn and once more after a delay. giveTo falls back to the topmost program when the remembered
 * one can no longer take the keyboard.
 */
#include "Platform/Desktop/StrayFocusGuard.h"

#include <cstdlib>
#include <memory>

#include <QApplication>
#include <QCoreApplication>
#include <QWidget>
#include <QWindow>

#include "Platform/Desktop/KeyboardWhereabouts.h"
#include "Platform/Desktop/X11Display.h"

namespace brimlet {
namespace {

// Each new event restarts this delay, so a burst of events gives one late check 120 ms after its
// last event.
constexpr std::chrono::milliseconds checkAgainAfter{120};

// Popups are left out because their grab holds the keyboard; a window with no native handle yet
// counts as taking the keyboard.
bool takesNoKeyboard(const QWidget* window) {
    const QWindow* handle = window->windowHandle();
    return window->windowType() != Qt::Popup && handle != nullptr &&
           handle->flags().testFlag(Qt::WindowDoesNotAcceptFocus);
}

// Matched by native id; widgets without a native window (id 0) never match.
QWidget* widgetOf(xcb_window_t id) {
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->internalWinId() != 0 && static_cast<xcb_window_t>(window->internalWinId()) == id) return window;
    return nullptr;
}

bool showsAWindowTakingNoKeyboard() {
    for (const QWidget* window : QApplication::topLevelWidgets())
        if (window->isVisible() && takesNoKeyboard(window)) return true;
    return false;
}

}  // namespace

StrayFocusGuard::StrayFocusGuard(QObject* parent) : QObject(parent) {
    xcb_connection_t* connection = X11Display::connection();
    // Without an X connection nothing is subscribed or installed, and watching_ stays false, so
    // the destructor removes nothing.
    if (connection == nullptr) return;
    checkAgain_.setSingleShot(true);
    checkAgain_.setInterval(checkAgainAfter);
    connect(&checkAgain_, &QTimer::timeout, this, &StrayFocusGuard::check);
    X11Display::listenOnRoot(connection, XCB_EVENT_MASK_FOCUS_CHANGE);
    QCoreApplication::instance()->installNativeEventFilter(this);
    watching_ = true;
}

StrayFocusGuard::~StrayFocusGuard() {
    // The application may already be gone at a late destruction; then there is no filter to
    // remove.
    if (watching_ && QCoreApplication::instance()) QCoreApplication::instance()->removeNativeEventFilter(this);
}

bool StrayFocusGuard::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
    // Always false, so Qt and any other filters still get every event.
    if (eventType == "xcb_generic_event_t" && movesTheKeyboard(message)) checkSoon();
    return false;
}

// The focus changed for one of Brimlet's windows or the root window, the
// window manager named another active window, or a window went.
bool StrayFocusGuard::movesTheKeyboard(const void* message) const {
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    xcb_connection_t* connection = X11Display::connection();
    // Bit 0x80 marks events another client sent; masking it treats them like the server's own.
    switch (event->response_type & ~0x80) {
    case XCB_FOCUS_IN:
    case XCB_FOCUS_OUT: return true;
    case XCB_UNMAP_NOTIFY:
        // Counts only when reported on the root window, that is, a top-level window went.
        return reinterpret_cast<const xcb_unmap_notify_event_t*>(event)->event == X11Display::root(connection);
    case XCB_DESTROY_NOTIFY:
        return reinterpret_cast<const xcb_destroy_notify_event_t*>(event)->event == X11Display::root(connection);
    case XCB_PROPERTY_NOTIFY: {
        const auto* change = reinterpret_cast<const xcb_property_notify_event_t*>(event);
        // The window manager names the active window in this root property.
        return change->window == X11Display::root(connection) &&
               change->atom == X11Display::atom(connection, "_NET_ACTIVE_WINDOW");
    }
    default: return false;
    }
}

void StrayFocusGuard::checkSoon() {
    // The delayed check restarts on every event, while the immediate one is queued at most once
    // until it runs.
    checkAgain_.start();
    if (checkQueued_) return;
    checkQueued_ = true;
    // The zero-delay timer runs after the events already queued, so one batch of events gives one
    // check.
    QTimer::singleShot(0, this, [this] {
        checkQueued_ = false;
        check();
    });
}

void StrayFocusGuard::check() {
    xcb_connection_t* connection = X11Display::connection();
    const KeyboardWhereabouts::Reading reading = KeyboardWhereabouts::now(connection);
    // The popovers hold the keyboard by their grab, wherever the focus is.
    const bool popoverOpen = QApplication::activePopupWidget() != nullptr;
    switch (reading.place) {
    // Remembered as the window to give the keyboard back to.
    case KeyboardWhereabouts::Place::program:
        lastProgram_ = reading.window;
        brimletHadIt_ = false;
        return;
    case KeyboardWhereabouts::Place::followsPointer: brimletHadIt_ = false; return;
    case KeyboardWhereabouts::Place::brimlet: {
        const QWidget* window = widgetOf(reading.window);
        // An id that no top-level widget has is left alone.
        if (window == nullptr) return;
        // A Brimlet window that takes the keyboard holds it rightly; noting that lets a later fall
        // to no window be mended.
        if (!takesNoKeyboard(window)) brimletHadIt_ = true;
        else if (!popoverOpen) giveTo(lastProgram_);
        return;
    }
    case KeyboardWhereabouts::Place::nowhere:
        // No window is mended only after Brimlet held the keyboard or while a no-keyboard window
        // shows, and never while a popover grabs it.
        if (!popoverOpen && (brimletHadIt_ || showsAWindowTakingNoKeyboard())) giveTo(XCB_WINDOW_NONE);
        return;
    }
}

void StrayFocusGuard::giveTo(xcb_window_t window) {
    xcb_connection_t* connection = X11Display::connection();
    if (!KeyboardWhereabouts::canTakeTheKeyboard(connection, window))
        window = KeyboardWhereabouts::topmostProgram(connection);
    // When no program's window can take it, the keyboard stays where it is and nothing is
    // remembered.
    if (window == XCB_WINDOW_NONE) return;
    // Remembered so that the next check treats it as the last program.
    lastProgram_ = window;
    brimletHadIt_ = false;
    // POINTER_ROOT as the revert mode, so the focus does not fall to no window if this one goes.
    xcb_set_input_focus(connection, XCB_INPUT_FOCUS_POINTER_ROOT, window, XCB_CURRENT_TIME);
    // Sends the request now rather than at Qt's next flush.
    xcb_flush(connection);
}

}  // namespace brimlet
