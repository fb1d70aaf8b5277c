#pragma once

#include <cstdint>
#include <memory>
#include <set>

#include "Services/BrimletFeature.h"
#include "Services/ServiceState.h"
#include "Services/ToolGroupValues.h"

namespace brimlet {

class HTTPServerTransport;

// What a request needs of the service manager's state, as it stood when the
// manager last changed it. The manager publishes a new one on the main actor
// at every change; requests read it where they run and never visit the main
// actor.
struct ServiceSnapshot {
    ServiceState state = ServiceState::stopped();
    std::set<BrimletFeature> enabledFeatures;
    std::int64_t port = 0;
    std::shared_ptr<const ToolGroupValues> toolGroups;
    // The transport of the running service, for its live session count.
    std::weak_ptr<HTTPServerTransport> transport;
};

}  // namespace brimlet
