#pragma once

#include <functional>

#include "App/WindowController.h"
#include "Views/Onboarding/OnboardingView.h"

namespace brimlet {

// The onboarding window: made on demand with a fresh onboarding run, brought
// to the front when it already shows, forgotten when it closes or is hidden.
// While it exists Brimlet holds the regular activation policy. Each run gets
// its environment from `makeEnvironment`; the controller adds how the run
// closes its window. Main thread only.
class OnboardingWindowController : public WindowController {
    Q_OBJECT

public:
    OnboardingWindowController(ActivationPolicy& policy, std::function<OnboardingView::Environment()> makeEnvironment);

    // The one the application made at launch.
    static OnboardingWindowController& shared();

    OnboardingView* view() const;

    void showOnboardingWindow();
    void hideOnboardingWindow();

private:
    void createOnboardingWindow();

    std::function<OnboardingView::Environment()> makeEnvironment_;
};

}  // namespace brimlet
