#include "App/BrimletApp.h"

#include <csignal>

#include <QCoreApplication>
#include <QTimer>
#include <asio/co_spawn.hpp>
#include <asio/detached.hpp>
#include <asio/post.hpp>

#include "App/GlobalAppState.h"
#include "Platform/Desktop/ActivationPolicy.h"
#include "Platform/Desktop/ConsentDialogPrompter.h"
#include "Platform/Logging/ComponentLogger.h"
#include "Platform/Privacy/AuthorizationStore.h"
#include "Services/FeatureManager.h"
#include "Services/LoggingConfiguration.h"
#include "Services/MCPServiceManager.h"
#include "Views/ConsentDialogView.h"

namespace brimlet {

BrimletApp::BrimletApp() : terminationSignals_(runtime_.networkExecutor(), SIGTERM, SIGINT) {
    LoggingConfiguration::configure();
    GlobalAppState::shared();
    MCPServiceManager::Environment environment{
        .mainExecutor = mainThread_.executor(),
        .networkExecutor = runtime_.networkExecutor(),
        .toolExecutor = runtime_.toolExecutor(),
        .userDefaults = &UserDefaults::standard(),
        .featureManager = &FeatureManager::shared(),
    };
    MCPServiceManager::installShared(MCPServiceManager::make(environment, "/mcp"));
    watchTerminationSignals();
    ConsentDialogPrompter::install(AuthorizationStore::shared(), QCoreApplication::instance(),
                                   [](AuthorizationService service, std::function<void(ConsentDialogPrompter::Answer)> answer) {
                                       auto* dialog = new ConsentDialogView(service, std::move(answer));
                                       dialog->present();
                                       return static_cast<QWidget*>(dialog);
                                   });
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

bool BrimletApp::stopServerCore() {
    std::error_code ignored;
    terminationSignals_.cancel(ignored);
    bool stoppedCleanly = runtime_.shutdown();
    if (!stoppedCleanly)
        ComponentLogger::shared<"BrimletApp">().info("⏱️ Abandoning tool calls still running at shutdown");
    return stoppedCleanly;
}

void BrimletApp::launch() {
    QTimer::singleShot(0, [this] { delegate_.applicationDidFinishLaunching(); });
}

void BrimletApp::watchTerminationSignals() {
    auto mainExecutor = mainThread_.executor();
    terminationSignals_.async_wait([mainExecutor](const std::error_code& error, int signal) {
        if (error) return;
        asio::co_spawn(
            mainExecutor,
            [signal]() -> asio::awaitable<void> {
                ComponentLogger::shared<"BrimletApp">().info("🛑 Received signal " + std::to_string(signal) +
                                                             ", shutting down");
                co_await MCPServiceManager::shared().stopService();
                QCoreApplication::quit();
            },
            asio::detached);
    });
}

}  // namespace brimlet
