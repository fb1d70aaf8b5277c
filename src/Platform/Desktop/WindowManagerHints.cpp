/*
 * Sets X11 hints on each top-level window that is about to show without activating. It does this
 * from an event filter installed on the whole application and removed when this object is
 * destroyed.
 */
#include "Platform/Desktop/WindowManagerHints.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>

#include "Platform/Desktop/BackgroundTab.h"
#include "Platform/Desktop/CardAnswerGate.h"
#include "Platform/Desktop/InputHint.h"
#include "Platform/Desktop/WindowTypeHint.h"

namespace brimlet {

WindowManagerHints::WindowManagerHints(QObject* parent) : QObject(parent) { qApp->installEventFilter(this); }

WindowManagerHints::~WindowManagerHints() { qApp->removeEventFilter(this); }

bool WindowManagerHints::eventFilter(QObject* watched, QEvent* event) {
    // Qt sends the show event before it maps the window.
    if (event->type() != QEvent::Show) return false;
    auto* window = qobject_cast<QWidget*>(watched);
    // Popups, and windows that show with activation, are left to Qt.
    if (window == nullptr || !window->isWindow() || window->windowType() == Qt::Popup ||
        !window->testAttribute(Qt::WA_ShowWithoutActivating))
        return false;
    // A card takes the keyboard through its rule (WindowPresenter::bringToFront).
    const bool isCard = CardAnswerGate::of(window) != nullptr;
    const bool asked = CardAnswerGate::userJustAsked();
    // Only a non-card window the user just asked for accepts input at the map; a card waits for
    // the keyboard until another path gives it.
    InputHint::set(window, !isCard && asked);
    WindowTypeHint::setDialog(window);
    if (isCard && !asked && BackgroundTab::windowManagerTabsNewWindows()) BackgroundTab::mapInTheBackground(window);
    return false;
}

}  // namespace brimlet
