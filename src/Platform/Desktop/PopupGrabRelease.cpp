#include "Platform/Desktop/PopupGrabRelease.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

#include "Platform/Desktop/PopupGrab.h"

namespace brimlet {

PopupGrabRelease::PopupGrabRelease(QObject* parent) : QObject(parent) {
    PopupGrab::release();
    // A popup that opens with this one (Qt grabs after its showing) is let go once it is open.
    QTimer::singleShot(0, this, [] { PopupGrab::release(); });
    qApp->installEventFilter(this);
}

PopupGrabRelease::~PopupGrabRelease() { qApp->removeEventFilter(this); }

bool PopupGrabRelease::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Show || event->type() == QEvent::Hide) {
        auto* widget = qobject_cast<QWidget*>(watched);
        // Qt grabs for a popup that opens, and for the one left when another
        // closes, after the event: the grab goes once it is taken.
        if (widget != nullptr && widget->isWindow() && widget->windowType() == Qt::Popup) {
            QTimer::singleShot(0, this, [] { PopupGrab::release(); });
            emit popupsChanged();
        }
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace brimlet
