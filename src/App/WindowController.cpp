/*
 * Base controller for windows. `adoptWindow` attaches a close watcher that calls back into
 * `windowWillClose`. `markShown` and `bringExistingToFront` set the visible flag and hold the
 * activation policy under this controller. `windowWillClose` and `hideWindow` both end in
 * `windowGone`, which clears the flag and releases the policy.
 */
#include "App/WindowController.h"

#include <QWidget>

#include "Platform/Desktop/ActivationPolicy.h"
#include "Platform/Desktop/WindowCloseWatcher.h"

namespace brimlet {

WindowController::WindowController(const char* label, Lifetime lifetime, ActivationPolicy* policy)
    : label_(label), lifetime_(lifetime), policy_(policy), logger_(label) {}

void WindowController::adoptWindow(QWidget* window, std::optional<std::string> willCloseLine) {
    // The window deletes itself on close; `windowWillClose` then drops the pointers, for this
    // lifetime only.
    if (lifetime_ == Lifetime::forgottenOnClose) window->setAttribute(Qt::WA_DeleteOnClose);
    // The watcher may outlive this controller; the guard makes the callback skip `windowWillClose`
    // once the controller is gone.
    QPointer<WindowController> controller(this);
    windowDelegate_ = new WindowCloseWatcher(window, [controller, label = label_, line = std::move(willCloseLine)] {
        // The window may outlive its controller: the line is logged either way.
        if (line) ComponentLogger(label).info(*line);
        if (controller) controller->windowWillClose();
    });
    window_ = window;
}

void WindowController::markShown() {
    setVisible(true);
    if (policy_) policy_->hold(this);
}

bool WindowController::bringExistingToFront(const std::string& line) {
    if (!window_) return false;
    logger_.info(line);
    if (policy_) policy_->hold(this);
    // Open popovers are closed before the window is raised, so they do not stay above it.
    WindowPresenter::closePopovers();
    WindowPresenter::bringToFront(window_);
    setVisible(true);
    return true;
}

void WindowController::orderFrontAndFadeIn(QScreen* screen, const WindowPresenter::LogLines& lines) {
    WindowPresenter::closePopovers();
    WindowPresenter::orderFrontAndFadeIn(window_, screen, logger_, lines);
}

void WindowController::close() {
    if (window_) window_->close();
}

void WindowController::hideWindow() {
    // Unlike `windowWillClose`, this drops the window whatever the lifetime, so the next show has
    // to make a new one.
    close();
    window_ = nullptr;
    windowDelegate_ = nullptr;
    windowGone();
}

void WindowController::windowWillClose() {
    // A kept window stays referenced, so the same window can be shown again.
    if (lifetime_ == Lifetime::forgottenOnClose) {
        window_ = nullptr;
        windowDelegate_ = nullptr;
    }
    windowGone();
}

void WindowController::windowGone() {
    setVisible(false);
    if (policy_) policy_->release(this);
}

void WindowController::setVisible(bool visible) {
    isVisible_ = visible;
    // Emits on every call, even when the value has not changed.
    emit isVisibleChanged(visible);
}

}  // namespace brimlet
