#pragma once

#include <memory>
#include <optional>
#include <vector>

#include <QCoreApplication>
#include <QTemporaryDir>

#include <nlohmann/json.hpp>

#include "Platform/Defaults/UserDefaults.h"
#include "Platform/Desktop/QtMainThread.h"
#include "Services/FeatureManager.h"
#include "Services/MCPServiceManager.h"
#include "Services/ServiceRuntime.h"
#include "Views/Models/ServiceControl.h"

namespace brimlet::testing {

// A service manager and feature manager over a temporary defaults file, with
// the GUI thread as the main actor. Make one per test, on the GUI thread.
class ViewTestEnvironment {
public:
    explicit ViewTestEnvironment(std::optional<std::int64_t> port = std::nullopt)
        : defaults_(directory_.filePath("defaults.json").toStdString()) {
        if (port) defaults_.set(MCPServiceManager::portDefaultsKey, *port);
        featureManager_ = std::make_unique<FeatureManager>(defaults_);
        serviceManager_ = MCPServiceManager::make(
            {mainThread_.executor(), runtime_.networkExecutor(), runtime_.toolExecutor(), &defaults_,
             featureManager_.get(), runtime_.networkShards()},
            "/mcp");
    }

    ~ViewTestEnvironment() {
        // Let the main actor finish what was posted to it before its context goes.
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        runtime_.shutdown();
        QCoreApplication::sendPostedEvents();
    }

    UserDefaults& defaults() { return defaults_; }
    FeatureManager& featureManager() { return *featureManager_; }
    MCPServiceManager& serviceManager() { return *serviceManager_; }
    asio::any_io_executor mainExecutor() { return mainThread_.executor(); }
    // The saved feature list as a fresh reader of the file sees it.
    std::optional<std::vector<std::string>> savedFeatures() const {
        return UserDefaults(defaults_.path()).stringArrayForKey(FeatureManager::defaultsKey);
    }

private:
    QTemporaryDir directory_;
    QtMainThread mainThread_;
    ServiceRuntime runtime_{1};
    UserDefaults defaults_;
    std::unique_ptr<FeatureManager> featureManager_;
    std::shared_ptr<MCPServiceManager> serviceManager_;
};

// A service whose state the test sets, recording every start and stop.
class FakeServiceControl : public ServiceControl {
public:
    explicit FakeServiceControl(asio::any_io_executor executor) : executor_(std::move(executor)) {}

    ServiceState currentState = ServiceState::stopped();
    bool savedSettingsInForce = true;  // while running
    std::vector<std::string> calls;

    ServiceState state() const override { return currentState; }
    bool runsWithSavedSettings() const override {
        return savedSettingsInForce && currentState.is(ServiceState::Case::running);
    }
    asio::awaitable<void> startService() override {
        calls.push_back("start");
        currentState = ServiceState::running();
        co_return;
    }
    asio::awaitable<void> stopService() override {
        calls.push_back("stop");
        currentState = ServiceState::stopped();
        co_return;
    }
    asio::any_io_executor mainExecutor() const override { return executor_; }

private:
    asio::any_io_executor executor_;
};

}  // namespace brimlet::testing
