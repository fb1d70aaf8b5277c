#pragma once

#include <memory>
#include <string>

#include <asio/awaitable.hpp>

#include "Platform/Concurrency/Actor.h"
#include "Platform/Defaults/UserDefaults.h"
#include "Platform/HTTP/NetworkShards.h"
#include "Services/FeatureManager.h"
#include "Services/MCPServiceManager.h"
#include "support/AsyncTestRunner.h"
#include "support/FreeLoopbackPort.h"
#include "support/TemporaryDirectory.h"

namespace brimlet::testing {

// A service manager over temporary settings, with the three executors of the
// application; `onMain` runs a function on the main actor and returns its value.
class ServiceFixture {
public:
    explicit ServiceFixture(const std::string& defaultsJSON = "{}");
    ~ServiceFixture();

    AsyncTestRunner runner;
    // The connections' threads, as the application's runtime owns them.
    std::shared_ptr<NetworkShards> shards = std::make_shared<NetworkShards>(NetworkShards::defaultCount());
    TemporaryDirectory folder;
    std::unique_ptr<UserDefaults> defaults;
    std::unique_ptr<FeatureManager> features;
    std::shared_ptr<MCPServiceManager> manager;

    template <class Function>
    auto onMain(Function function) {
        using Result = decltype(function());
        return runner.run(runOn(runner.mainExecutor(), [function]() -> asio::awaitable<Result> { co_return function(); }));
    }

    void setEnabledFeatures(std::set<BrimletFeature> enabled);
    ServiceState state();
};


}  // namespace brimlet::testing
