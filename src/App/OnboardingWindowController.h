#pragma once

#include <QObject>
#include <QPointer>

#include "Platform/Logging/ComponentLogger.h"
#include "Views/OnboardingView.h"

class QWidget;

namespace brimlet {



// The onboarding window: made on demand with a fresh onboarding run, brought
// to the front when it already shows, forgotten when it closes or is hidden.
// While it exists Brimlet holds the regular activation policy. Main thread only.
class OnboardingWindowController : public QObject {
    Q_OBJECT

public:
    static OnboardingWindowController& shared();

    QWidget* window() const;
    OnboardingView* view() const { return window_; }
    QObject* windowDelegate() const { return windowDelegate_; }
    bool isVisible() const { return isVisible_; }

    void showOnboardingWindow();
    void hideOnboardingWindow();

    // Called by the window's delegate as the window is about to close.
    void windowWillClose();

signals:
    void isVisibleChanged(bool visible);

private:
    OnboardingWindowController() = default;
    void createOnboardingWindow();
    void setVisible(bool visible);

    QPointer<OnboardingView> window_;
    QPointer<QObject> windowDelegate_;
    bool isVisible_ = false;
    ComponentLogger logger_{"OnboardingWindowController"};
};

}  // namespace brimlet
