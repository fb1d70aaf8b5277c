#include "Platform/Desktop/RecentUserInput.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>
#include <QWindow>

namespace brimlet {

RecentUserInput::RecentUserInput() { QCoreApplication::instance()->installEventFilter(this); }

RecentUserInput& RecentUserInput::shared() {
    // Never destroyed: the application's filter list keeps it until the end.
    static auto* instance = new RecentUserInput();
    return *instance;
}

bool RecentUserInput::justNow() const {
    return lastPress_ && std::chrono::steady_clock::now() - *lastPress_ <= window;
}

// A press the user gave now, as the window system handed it over.
bool RecentUserInput::isFreshPress(const QEvent* event) {
    if (!event->spontaneous()) return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::TouchBegin:
    case QEvent::TabletPress: return true;
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
        // Releases are seen too: a repeat is told by the release before it.
        const bool repeat = repeats_.isRepeat(static_cast<const QKeyEvent*>(event));
        return event->type() == QEvent::KeyPress && !repeat;
    }
    default: return false;
    }
}

// Whether a mouse press lies on the window or widget it is offered to. A
// popup is offered the clicks outside it too (a click on another program
// while a popover is open), which are no input in Brimlet.
bool RecentUserInput::landsOn(const QObject* watched, const QEvent* event) {
    if (event->type() != QEvent::MouseButtonPress && event->type() != QEvent::MouseButtonDblClick) return true;
    const QPoint at = static_cast<const QMouseEvent*>(event)->position().toPoint();
    if (const auto* window = qobject_cast<const QWindow*>(watched)) return QRect(QPoint(), window->size()).contains(at);
    if (const auto* widget = qobject_cast<const QWidget*>(watched)) return widget->rect().contains(at);
    return false;
}

bool RecentUserInput::eventFilter(QObject* watched, QEvent* event) {
    // The same press passes each widget it is offered to, and its window first.
    if ((watched->isWidgetType() || watched->isWindowType()) && isFreshPress(event) && landsOn(watched, event)) {
        lastPress_ = std::chrono::steady_clock::now();
        lastPressTime_ = static_cast<const QInputEvent*>(event)->timestamp();
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace brimlet
