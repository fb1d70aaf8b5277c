#include "support/ServiceFixture.h"

#include <fstream>

#include <asio/ip/tcp.hpp>

namespace brimlet::testing {

ServiceFixture::ServiceFixture(const std::string& defaultsJSON) {
    std::ofstream(folder.file("defaults.json")) << defaultsJSON;
    defaults = std::make_unique<UserDefaults>(folder.file("defaults.json"));
    features = std::make_unique<FeatureManager>(*defaults);
    manager = MCPServiceManager::make({runner.mainExecutor(), runner.networkExecutor(), runner.toolExecutor(),
                                       defaults.get(), features.get(), shards},
                                      "/mcp");
}

ServiceFixture::~ServiceFixture() {
    try {
        runner.run(manager->stopService());
    } catch (...) {
    }
    // As the runtime does: a connection still ending holds the shards, and
    // were its thread the last holder it would have to join itself.
    shards->stop();
}

void ServiceFixture::setEnabledFeatures(std::set<BrimletFeature> enabled) {
    onMain([this, enabled] {
        features->setEnabledFeatures(enabled);
        return 0;
    });
}

ServiceState ServiceFixture::state() {
    return onMain([this] { return manager->state(); });
}

}  // namespace brimlet::testing
