#pragma once

#include <optional>
#include <string>

#include <QObject>
#include <QPointer>

#include "Platform/Desktop/WindowPresenter.h"
#include "Platform/Logging/ComponentLogger.h"

class QScreen;
class QWidget;

namespace brimlet {

class ActivationPolicy;

// What Brimlet's window controllers share: the window and its delegate (the
// watcher of its closing), the visibility flag, and, when the controller is
// given an activation policy, the regular policy held while its window shows.
// A controller that forgets its window lets it go when it closes (the window
// deletes itself); otherwise the same window is shown again. A window shown
// or brought to the front closes the open popovers first. Main thread only.
class WindowController : public QObject {
    Q_OBJECT

public:
    QWidget* window() const { return window_; }
    QObject* windowDelegate() const { return windowDelegate_; }
    bool isVisible() const { return isVisible_; }

    // Closes the window, if there is one, as its title bar's button would.
    void close();
    // Called by the window's delegate as the window is about to close.
    void windowWillClose();

signals:
    void isVisibleChanged(bool visible);

protected:
    enum class Lifetime { forgottenOnClose, kept };

    // `policy` may be null: the window then leaves the activation policy alone.
    WindowController(const char* label, Lifetime lifetime, ActivationPolicy* policy);

    const ComponentLogger& logger() const { return logger_; }

    // Takes `window` as this controller's window and watches its closing,
    // logging `willCloseLine` then.
    void adoptWindow(QWidget* window, std::optional<std::string> willCloseLine);
    // The window counts as shown: visible, holding the regular policy.
    void markShown();
    // Logs `line` and brings an existing window to the front where it
    // stands; false when there is no window.
    bool bringExistingToFront(const std::string& line);
    // Shows the window on `screen`, transparent first, then centred and faded in.
    void orderFrontAndFadeIn(QScreen* screen, const WindowPresenter::LogLines& lines);
    // Closes the window and forgets it, releasing the policy.
    void hideWindow();

private:
    void setVisible(bool visible);
    void windowGone();

    const char* label_;
    Lifetime lifetime_;
    ActivationPolicy* policy_;
    QPointer<QWidget> window_;
    QPointer<QObject> windowDelegate_;
    bool isVisible_ = false;
    ComponentLogger logger_;
};

}  // namespace brimlet
