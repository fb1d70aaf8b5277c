/*
 * Shows the welcome window, created on demand and reused while it exists. createOnboardingWindow
 * builds an OnboardingView whose environment is wired to the shared singletons and makes it delete
 * itself on close. It attaches a WindowCloseWatcher that calls windowWillClose, then holds the
 * activation policy and fades the window in. Two paths end the window. hideOnboardingWindow closes
 * it itself, and the view also reaches it by setting presented to false. windowWillClose reacts to
 * a close from elsewhere. Both paths clear window_ and the watcher, report the window invisible
 * and release the policy. Each visibility change is emitted through isVisibleChanged.
 */
#include "App/OnboardingWindowController.h"

#include "App/FullDiskAccessPanelController.h"
#include "App/GlobalAppState.h"
#include "App/MenuBarReminderController.h"
#include "Platform/Defaults/UserDefaults.h"
#include "Platform/Desktop/ActivationPolicy.h"
#include "Platform/Desktop/WindowCloseWatcher.h"
#include "Platform/Desktop/WindowPresenter.h"
#include "Platform/Privacy/AuthorizationStore.h"
#include "Platform/Privacy/FullDiskAccessProbe.h"
#include "Services/FeatureManager.h"
#include "Services/MCPServiceManager.h"
#include "Views/ManagerServiceControl.h"
#include "Views/OnboardingView.h"

namespace brimlet {
namespace {

// Every entry except setPresented goes through a shared() accessor at call time. setPresented
// captures this controller by reference.
OnboardingView::Environment sharedEnvironment(OnboardingWindowController& controller) {
    MCPServiceManager& manager = MCPServiceManager::shared();
    return {
        .featureManager = FeatureManager::shared(),
        .serviceManager = std::make_shared<ManagerServiceControl>(manager),
        .defaults = UserDefaults::standard(),
        .authorizationStore = AuthorizationStore::shared(),
        .privacyDatabasePath = FullDiskAccessProbe::privacyDatabasePath(),
        .servicePort = [&manager] { return manager.servicePort(); },
        .showFullDiskAccessHelp = [] { FullDiskAccessPanelController::shared().showPanel(); },
        .showMenuBarReminder =
            [](std::function<void()> onDismiss) {
                MenuBarReminderController::shared().showMenuBarReminder(std::move(onDismiss));
            },
        .completeOnboarding = [] { GlobalAppState::shared().completeOnboarding(); },
        .setPresented =
            [&controller](bool presented) {
                // Only false acts: it is how the view asks to be closed, while true needs no
                // action because the controller shows the window itself.
                if (!presented) controller.hideOnboardingWindow();
            },
    };
}

}  // namespace

OnboardingWindowController& OnboardingWindowController::shared() {
    // Allocated once and never deleted, so the instance lives until the process ends.
    static auto* instance = new OnboardingWindowController();
    return *instance;
}

QWidget* OnboardingWindowController::window() const { return window_; }

void OnboardingWindowController::showOnboardingWindow() {
    logger_.info("Showing onboarding window");
    // An existing window is raised and the policy held again, instead of building a second window.
    if (window_) {
        logger_.info("Bringing existing onboarding window to front");
        ActivationPolicy::shared().hold(this);
        WindowPresenter::bringToFront(window_);
        setVisible(true);
        return;
    }
    createOnboardingWindow();
}

void OnboardingWindowController::createOnboardingWindow() {
    logger_.info("Creating new onboarding window");
    auto* window = new OnboardingView(sharedEnvironment(*this));
    window->setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint);
    // The widget is destroyed once closed, which is why every path that ends the window drops
    // window_.
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setWindowTitle(QStringLiteral("Welcome to Brimlet"));
    // The watcher's callback checks a QPointer, so a close that arrives after the controller is
    // gone only logs.
    QPointer<OnboardingWindowController> controller(this);
    windowDelegate_ = new WindowCloseWatcher(window, [controller] {
        ComponentLogger::shared<"OnboardingWindowController">().info("Onboarding window will close");
        if (controller) controller->windowWillClose();
    });
    window_ = window;
    setVisible(true);
    ActivationPolicy::shared().hold(this);
    WindowPresenter::orderFrontAndFadeIn(window, WindowPresenter::targetScreen(), logger_,
                                         {.movingPrefix = "🎯 Moving window to screen center: (",
                                          .finalPositionPrefix = "✅ Final window position: ",
                                          .logsWindowSize = false,
                                          .noScreenWarning = std::nullopt});
    logger_.info("Onboarding window created and displayed");
}

void OnboardingWindowController::hideOnboardingWindow() {
    logger_.info("Hiding onboarding window");
    // With WA_DeleteOnClose, close() also destroys the window, and the pointer is cleared right
    // after.
    if (window_) window_->close();
    window_ = nullptr;
    windowDelegate_ = nullptr;
    setVisible(false);
    ActivationPolicy::shared().release(this);
}

void OnboardingWindowController::windowWillClose() {
    window_ = nullptr;
    windowDelegate_ = nullptr;
    setVisible(false);
    ActivationPolicy::shared().release(this);
}

void OnboardingWindowController::setVisible(bool visible) {
    isVisible_ = visible;
    emit isVisibleChanged(visible);
}

}  // namespace brimlet
