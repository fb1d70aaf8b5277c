#include "Platform/Desktop/PopupClickReplay.h"

#include <QApplication>
#include <QMouseEvent>

#include "Platform/Desktop/ForeignClickForwarder.h"
#include "Platform/Desktop/InputHint.h"

namespace brimlet {

bool PopupClickReplay::handlePress(QWidget* popup, const QMouseEvent* event) {
    if (!isOutside(popup, event)) return false;
    const bool onOurs = QApplication::widgetAt(event->globalPosition().toPoint()) != nullptr;
    if (!onOurs && ForeignClickForwarder::isAvailable()) {
        foreignPress_ = true;  // handed on at its release, when the button is up again
        return true;
    }
    popup->close();
    replay(event);
    return true;
}

bool PopupClickReplay::handleRelease(QWidget* popup, const QMouseEvent* event) {
    if (!foreignPress_) return false;
    foreignPress_ = false;
    popup->close();
    ForeignClickForwarder::click(event->button());
    return true;
}

bool PopupClickReplay::isOutside(const QWidget* popup, const QMouseEvent* event) {
    return !popup->rect().contains(event->position().toPoint());
}

void PopupClickReplay::replay(const QMouseEvent* event) {
    const QPoint global = event->globalPosition().toPoint();
    QWidget* target = QApplication::widgetAt(global);
    if (target == nullptr) return;
    QWidget* window = target->window();
    if (window->windowType() != Qt::Popup && !window->isActiveWindow()) {
        // A window that takes no keyboard (a card not armed) is only raised:
        // the press handed to it decides whether it takes the keyboard.
        if (!InputHint::declines(window)) window->activateWindow();
        window->raise();
    }
    const QPointF local = target->mapFromGlobal(QPointF(global));
    // The release too: the real one went to the popup's grab, or comes too
    // late to pair with a replayed press.
    QCoreApplication::postEvent(target, new QMouseEvent(QEvent::MouseButtonPress, local, local, QPointF(global),
                                                        event->button(), event->buttons(), event->modifiers()));
    QCoreApplication::postEvent(target, new QMouseEvent(QEvent::MouseButtonRelease, local, local, QPointF(global),
                                                        event->button(), Qt::NoButton, event->modifiers()));
}

}  // namespace brimlet
