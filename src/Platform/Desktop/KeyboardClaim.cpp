/*
 * Tracks one card's claim on the keyboard: start records the card's window and the press count,
 * the owner passes on property changes and the window manager's acts, and each act asks the gate
 * again until stillWaits fails.
 */
#include "Platform/Desktop/KeyboardClaim.h"

#include <algorithm>
#include <iterator>

#include <QWidget>

#include "Platform/Desktop/CardAnswerGate.h"
#include "Platform/Desktop/X11Display.h"

namespace brimlet {

void KeyboardClaim::start(CardAnswerGate* gate, std::uint64_t presses) {
    // Ending first drops any earlier claim, so an early return below leaves none active.
    end();
    auto* card = qobject_cast<QWidget*>(gate != nullptr ? gate->parent() : nullptr);
    xcb_connection_t* connection = X11Display::connection();
    // Above a popover the card is a popup, which takes the keyboard itself.
    if (card == nullptr || connection == nullptr || card->windowType() == Qt::Popup) return;
    gate_ = gate;
    window_ = static_cast<xcb_window_t>(card->winId());
    presses_ = presses;
    asks_ = 0;
    // Only membership is tested in isWindowManagersChange, so the order of these names does not
    // matter.
    const char* names[] = {"_NET_WM_STATE", "WM_STATE", "_NET_FRAME_EXTENTS", "_NET_WM_ALLOWED_ACTIONS",
                           "_NET_WM_DESKTOP"};
    std::transform(std::begin(names), std::end(names), std::begin(windowManagersAtoms_),
                   [connection](const char* name) { return X11Display::atom(connection, name); });
}

bool KeyboardClaim::isWindowManagersChange(const xcb_property_notify_event_t* change) const {
    return active() && change->window == window_ &&
           std::find(std::begin(windowManagersAtoms_), std::end(windowManagersAtoms_), change->atom) !=
               std::end(windowManagersAtoms_);
}

void KeyboardClaim::windowManagerActed(std::uint64_t presses) {
    // A failed check ends the claim, and later acts ask nothing until start is called again.
    if (!stillWaits(presses)) {
        end();
        return;
    }
    ++asks_;
    gate_->askAgain();
}

bool KeyboardClaim::stillWaits(std::uint64_t presses) const {
    // With mostAsks at 6, the seventh act finds asks_ at 6 and stops; any press since start
    // changes the count.
    if (!active() || presses != presses_ || asks_ >= mostAsks) return false;
    const auto* card = qobject_cast<const QWidget*>(gate_->parent());
    return card != nullptr && card->isVisible() && gate_->isArmed() && !gate_->holdsTheKeyboard();
}

}  // namespace brimlet
