#include "App/OnboardingWindowController.h"

#include "App/SharedInstance.h"

namespace brimlet {

OnboardingWindowController::OnboardingWindowController(ActivationPolicy& policy,
                                                       std::function<OnboardingView::Environment()> makeEnvironment)
    : WindowController("OnboardingWindowController", Lifetime::forgottenOnClose, &policy),
      makeEnvironment_(std::move(makeEnvironment)) {}

OnboardingWindowController& OnboardingWindowController::shared() {
    return SharedInstance<OnboardingWindowController>::get();
}

OnboardingView* OnboardingWindowController::view() const { return qobject_cast<OnboardingView*>(window()); }

void OnboardingWindowController::showOnboardingWindow() {
    logger().info("Showing onboarding window");
    if (bringExistingToFront("Bringing existing onboarding window to front")) return;
    createOnboardingWindow();
}

void OnboardingWindowController::createOnboardingWindow() {
    logger().info("Creating new onboarding window");
    OnboardingView::Environment environment = makeEnvironment_();
    environment.setPresented = [this](bool presented) {
        if (!presented) hideOnboardingWindow();
    };
    auto* window = new OnboardingView(std::move(environment));
    window->setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint);
    window->setWindowTitle(QStringLiteral("Welcome to Brimlet"));
    adoptWindow(window, "Onboarding window will close");
    markShown();
    orderFrontAndFadeIn(WindowPresenter::targetScreen(),
                        {.movingPrefix = "🎯 Moving window to screen center: (",
                         .finalPositionPrefix = "✅ Final window position: ",
                         .logsWindowSize = false,
                         .noScreenWarning = std::nullopt});
    logger().info("Onboarding window created and displayed");
}

void OnboardingWindowController::hideOnboardingWindow() {
    logger().info("Hiding onboarding window");
    hideWindow();
}

}  // namespace brimlet
