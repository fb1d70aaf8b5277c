#include "Platform/Desktop/PopupClickReplay.h"

#include <QApplication>
#include <QMouseEvent>

namespace brimlet {

bool PopupClickReplay::isOutside(const QWidget* popup, const QMouseEvent* event) {
    return !popup->rect().contains(event->position().toPoint());
}

void PopupClickReplay::replay(const QMouseEvent* event) {
    const QPoint global = event->globalPosition().toPoint();
    QWidget* target = QApplication::widgetAt(global);
    if (target == nullptr) return;
    QWidget* window = target->window();
    if (window->windowType() != Qt::Popup && !window->isActiveWindow()) {
        window->activateWindow();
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
