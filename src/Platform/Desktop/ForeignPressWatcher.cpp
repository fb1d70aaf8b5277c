#include "Platform/Desktop/ForeignPressWatcher.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTimer>
#include <QWidget>

#include "Platform/Desktop/CardAnswerGate.h"
#include "Platform/Desktop/ForeignClickForwarder.h"
#include "Platform/Desktop/KeyboardHandOver.h"
#include "Platform/Desktop/WindowPresenter.h"
#include "Platform/Desktop/X11Display.h"

namespace brimlet {
namespace {

bool isCard(const QWidget* popup) { return popup != nullptr && CardAnswerGate::of(popup) != nullptr; }

}  // namespace

ForeignPressWatcher::ForeignPressWatcher(QObject* parent) : QObject(parent) {
    if (X11Display::connection() != nullptr) qApp->installEventFilter(this);
}

ForeignPressWatcher::~ForeignPressWatcher() { qApp->removeEventFilter(this); }

bool ForeignPressWatcher::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonRelease) return false;
    // Every press starts afresh: a release answers only the press just before
    // it, never one whose popups closed before its release came.
    if (type == QEvent::MouseButtonPress) pressed_ = heldBack_ = false;
    auto* widget = qobject_cast<QWidget*>(watched);
    QWidget* popup = QApplication::activePopupWidget();
    if (widget == nullptr || popup == nullptr || widget->window() != popup) return false;
    const auto* mouse = static_cast<QMouseEvent*>(event);
    if (type == QEvent::MouseButtonPress) {
        const QPoint global = mouse->globalPosition().toPoint();
        // Only a press on another program's window: one on the bare desktop
        // closes nothing.
        if (popup->rect().contains(popup->mapFromGlobal(global)) || QApplication::widgetAt(global) != nullptr ||
            KeyboardHandOver::programUnderPointer() == XCB_WINDOW_NONE)
            return false;
        pressed_ = true;
        heldBack_ = isCard(popup) && ForeignClickForwarder::isAvailable();
        return heldBack_;
    }
    if (!pressed_) return false;
    pressed_ = false;
    emit otherProgramPressed();
    const bool heldBack = heldBack_;
    heldBack_ = false;
    if (heldBack) {
        WindowPresenter::dismissPopovers();
        ForeignClickForwarder::click(mouse->button());
    }
    // After the popover's own handling of the release, which hands it on.
    QTimer::singleShot(0, this, [] { KeyboardHandOver::toWindowUnderPointer(); });
    return heldBack;
}

}  // namespace brimlet
