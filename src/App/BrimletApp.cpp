#include "App/BrimletApp.h"

#include <csignal>

#include <QCoreApplication>
#include <QTimer>
#include <asio/co_spawn.hpp>
#include <asio/detached.hpp>
#include <asio/post.hpp>

#include "App/AboutWindowController.h"
#include "App/FullDiskAccessPanelController.h"
#include "App/GlobalAppState.h"
#include "App/MenuBarReminderController.h"
#include "App/OnboardingWindowController.h"
#include "App/SharedInstance.h"
#include "App/StatusBarController.h"
#include "App/UpdaterService.h"
#include "Platform/Desktop/ActivationPolicy.h"
#include "Platform/Desktop/ApplicationIcon.h"
#include "Platform/Desktop/ConsentDialogPrompter.h"
#include "Platform/Desktop/ConsentQuestionQueue.h"
#include "Platform/Desktop/RecentUserInput.h"
#include "Platform/Foundation/BackgroundWork.h"
#include "Platform/Logging/ComponentLogger.h"
#include "Platform/Privacy/AuthorizationStore.h"
#include "Platform/Privacy/FullDiskAccessProbe.h"
#include "Platform/Scripting/ScriptHost.h"
#include "Services/FeatureManager.h"
#include "Services/LoggingConfiguration.h"
#include "Services/MCPServiceManager.h"
#include "Views/Models/ManagerServiceControl.h"
#include "Views/Popover/ContentView.h"
#include "Views/Windows/ConsentDialogView.h"

namespace brimlet {
namespace {

OnboardingView::Environment onboardingEnvironment(MCPServiceManager& manager, GlobalAppState& appState,
                                                  FullDiskAccessPanelController& fullDiskAccess,
                                                  MenuBarReminderController& reminder) {
    return {
        .featureManager = FeatureManager::shared(),
        .serviceManager = std::make_shared<ManagerServiceControl>(manager),
        .defaults = UserDefaults::standard(),
        .authorizationStore = AuthorizationStore::shared(),
        .privacyDatabasePath = FullDiskAccessProbe::privacyDatabasePath(),
        .servicePort = [&manager] { return manager.servicePort(); },
        .showFullDiskAccessHelp = [&fullDiskAccess] { fullDiskAccess.showPanel(); },
        .showMenuBarReminder =
            [&reminder](std::function<void()> onDismiss) { reminder.showMenuBarReminder(std::move(onDismiss)); },
        .completeOnboarding = [&appState] { appState.completeOnboarding(); },
        .setPresented = nullptr,  // the window's controller closes the window
    };
}

ContentView::Environment contentEnvironment(MCPServiceManager& manager, OnboardingWindowController& onboarding,
                                            FullDiskAccessPanelController& fullDiskAccess) {
    return {
        .serviceManager = manager,
        .featureManager = FeatureManager::shared(),
        // Made on first use: the About window is built when first asked for.
        .showAboutWindow = [] { AboutWindowController::shared().showAboutWindow(); },
        .options =
            {
                .defaults = UserDefaults::standard(),
                .loginItem = LoginItemService::mainAppService(),
                .updates = UpdaterService::checkActions(UpdaterService::shared().updater()),
                .authorizationStore = AuthorizationStore::shared(),
                .privacyDatabasePath = FullDiskAccessProbe::privacyDatabasePath(),
                .showFullDiskAccessHelp = [&fullDiskAccess] { fullDiskAccess.showPanel(); },
                .showWelcomeScreen = [&onboarding] { onboarding.showOnboardingWindow(); },
            },
        .quit = [] { BrimletApp::stopServiceAndQuit(); },
    };
}

}  // namespace

BrimletApp::BrimletApp()
    : delegate_({
          .setUpStatusBar = [] { makeShell(); },
          .showOnboarding = [] { return GlobalAppState::shared().showOnboarding(); },
          .showOnboardingWindow = [] { OnboardingWindowController::shared().showOnboardingWindow(); },
          .startService = [] { MCPServiceManager::shared().startServiceInBackground(); },
      }),
      terminationSignals_(runtime_.networkExecutor(), SIGTERM, SIGINT) {
    LoggingConfiguration::configure();
    GlobalAppState::shared();
    MCPServiceManager::Environment environment{
        .mainExecutor = mainThread_.executor(),
        .networkExecutor = runtime_.networkExecutor(),
        .toolExecutor = runtime_.toolExecutor(),
        .userDefaults = &UserDefaults::standard(),
        .featureManager = &FeatureManager::shared(),
        .networkShards = runtime_.networkShards(),
        .authorizationStore = &AuthorizationStore::shared(),
    };
    MCPServiceManager::installShared(MCPServiceManager::make(environment, "/mcp"));
    watchTerminationSignals();
    // Whether the user just asked for a window is known from the first click on.
    RecentUserInput::shared();
    ConsentDialogPrompter::install(AuthorizationStore::shared(), QCoreApplication::instance(), &ConsentDialogView::open);
    ActivationPolicy::shared().setObserver([](ActivationPolicy::Policy policy) {
        ComponentLogger::shared<"BrimletApp">().info("Activation policy: " + ActivationPolicy::describe(policy));
    });
}

BrimletApp::~BrimletApp() {
    stopServerCore();
    // The manager's server and transport live on the network context's strands:
    // release them while that context still exists.
    MCPServiceManager::installShared(nullptr);
}

void BrimletApp::endScriptsOnQuit() {
    ScriptHost::endRunsAt(std::chrono::steady_clock::now() + scriptGracePeriod);
}

bool BrimletApp::stopServerCore() {
    endScriptsOnQuit();
    std::error_code ignored;
    terminationSignals_.cancel(ignored);
    bool stoppedCleanly = runtime_.shutdown();
    if (!stoppedCleanly)
        ComponentLogger::shared<"BrimletApp">().info("⏱️ Abandoning tool calls still running at shutdown");
    // The views' own work (a consent question, a download, an update check)
    // is asked to stop and given a moment; what is still running then keeps
    // the process from tearing down its state under it.
    if (!BackgroundWork::shared().finish(BackgroundWork::quitBound)) {
        ComponentLogger::shared<"BrimletApp">().info("⏱️ Abandoning background work still running at shutdown");
        stoppedCleanly = false;
    }
    return stoppedCleanly;
}

void BrimletApp::launch() {
    QTimer::singleShot(0, [this] { delegate_.applicationDidFinishLaunching(); });
}

void BrimletApp::makeShell() {
    if (auto failure = ApplicationIcon::apply())
        ComponentLogger::shared<"BrimletApp">().warning("⚠️ Cannot install the application icon: " + *failure);
    MCPServiceManager* manager = &MCPServiceManager::shared();
    ActivationPolicy& policy = ActivationPolicy::shared();
    auto* fullDiskAccess = &SharedInstance<FullDiskAccessPanelController>::make(policy);
    auto* reminder = &SharedInstance<MenuBarReminderController>::make(
        [] { return SharedInstance<StatusBarController>::get().statusBarItem(); });
    auto* onboarding = &SharedInstance<OnboardingWindowController>::make(policy, [=] {
        return onboardingEnvironment(*manager, GlobalAppState::shared(), *fullDiskAccess, *reminder);
    });
    // Its creation sets up the tray icon and the popover, once.
    SharedInstance<StatusBarController>::make(
        [=] { return new ContentView(contentEnvironment(*manager, *onboarding, *fullDiskAccess)); });
}

// Every signal is taken, one wait after the other (so never two handlers at
// once): the first stops Brimlet, a later one is logged while that stop, which
// has its own bounds, goes on.
void BrimletApp::watchTerminationSignals() {
    terminationSignals_.async_wait([this](const std::error_code& error, int signal) {
        if (error) return;
        auto& logger = ComponentLogger::shared<"BrimletApp">();
        if (stopping_) {
            logger.info("🛑 Received signal " + std::to_string(signal) + ", already shutting down");
        } else {
            stopping_ = true;
            logger.info("🛑 Received signal " + std::to_string(signal) + ", shutting down");
            stopServiceAndQuit();
        }
        watchTerminationSignals();
    });
}

void BrimletApp::stopServiceAndQuit() {
    endScriptsOnQuit();
    asio::co_spawn(
        MCPServiceManager::shared().environment().mainExecutor,
        []() -> asio::awaitable<void> {
            // The questions first: their callers answer as refused while the
            // service still carries the answers, and no card stays to refuse the quit.
            for (auto* questions :
                 QCoreApplication::instance()->findChildren<ConsentQuestionQueue*>(Qt::FindDirectChildrenOnly))
                questions->declineAll();
            co_await MCPServiceManager::shared().stopService();
            // Quitting asks each window to close first; one that refuses must
            // not keep Brimlet running, so the event loop ends in any case.
            QCoreApplication::quit();
            QCoreApplication::exit(0);
        },
        asio::detached);
}

}  // namespace brimlet
