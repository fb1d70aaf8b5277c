#pragma once

#include <cstdlib>
#include <memory>
#include <string>

#include <QTemporaryDir>

#include "App/Updater.h"
#include "App/UpdaterService.h"
#include "Platform/Defaults/UserDefaults.h"
#include "Platform/Desktop/QtMainThread.h"
#include "Platform/Foundation/BackgroundWork.h"
#include "Platform/Logging/LoggingSystem.h"
#include "Platform/Logging/MemoryLogSink.h"
#include "Platform/Logging/OSLogHandler.h"
#include "Platform/Privacy/AuthorizationStore.h"
#include "Platform/Privacy/FullDiskAccessProbe.h"
#include "Services/FeatureManager.h"
#include "Services/MCPServiceManager.h"
#include "Services/ServiceRuntime.h"
#include "Views/Popover/ContentView.h"

namespace brimlet::testing {

// What a shell test process needs before its first widget: a private home
// (HOME and the XDG folders in a temporary folder), every log record in
// memory, and the shared service manager on the GUI thread. Make it in
// main(), after the QApplication.
class ShellTestEnvironment {
public:
    ShellTestEnvironment() {
        const std::string root = home_.path().toStdString();
        setenv("HOME", root.c_str(), 1);
        setenv("XDG_CONFIG_HOME", (root + "/config").c_str(), 1);
        setenv("XDG_DATA_HOME", (root + "/data").c_str(), 1);
        setenv("BRIMLET_PRIVACY_DB", (root + "/privacy.db").c_str(), 1);
        auto sink = logSink_;
        LoggingSystem::bootstrap([sink](const std::string& label) { return std::make_unique<OSLogHandler>(label, sink); });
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
    }
    // The background threads end here, while the libraries they used (curl and
    // OpenSSL for update checks) are still set up: a thread that ended after
    // OpenSSL's own clean-up at exit would leave its per-thread state behind,
    // and the leak checker would report it. The shared manager goes as in
    // the application: after the runtime's threads, while their contexts
    // (which its server's strands live on) still exist.
    ~ShellTestEnvironment() {
        runtime_.shutdown();
        MCPServiceManager::installShared(nullptr);
        BackgroundWork::shared().finish(BackgroundWork::quitBound);
    }

    // The options rows over `defaults` and `loginItem`, checking for updates
    // with `updater`; the windows they open are not opened.
    static MoreOptionsView::Environment options(UserDefaults& defaults, LoginItemService loginItem, Updater& updater) {
        return {.defaults = defaults,
                .loginItem = std::move(loginItem),
                .updates = UpdaterService::checkActions(updater),
                .authorizationStore = AuthorizationStore::shared(),
                .privacyDatabasePath = FullDiskAccessProbe::privacyDatabasePath(),
                .showFullDiskAccessHelp = {},
                .showWelcomeScreen = {}};
    }

    // The popover's root view over the shared models, without a release feed.
    ContentView::Environment content() {
        return {.serviceManager = MCPServiceManager::shared(),
                .featureManager = FeatureManager::shared(),
                .showAboutWindow = {},
                .options = options(UserDefaults::standard(), LoginItemService::mainAppService(), noFeed_)};
    }

    std::string home() const { return home_.path().toStdString(); }
    std::string configHome() const { return home() + "/config"; }
    MemoryLogSink& logs() { return *logSink_; }

private:
    QTemporaryDir home_;
    std::shared_ptr<MemoryLogSink> logSink_ = std::make_shared<MemoryLogSink>();
    QtMainThread mainThread_;
    ServiceRuntime runtime_;
    Updater noFeed_{""};
};

}  // namespace brimlet::testing
