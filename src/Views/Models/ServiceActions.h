#pragma once

#include <memory>

#include <asio/awaitable.hpp>

#include "Services/BrimletFeature.h"

namespace brimlet {

class FeatureManager;
class ServiceControl;

// The flows the popover's controls start, each as a task on the main actor.
namespace ServiceActions {

// The service switch: on starts the service, off stops it; the task awaits the call.
void spawnSwitch(std::shared_ptr<ServiceControl> control, bool on);

// A feature card's switch: enables or disables the feature (saved at once),
// then, only when the service is running at that moment, stops it and starts
// it again with no pause between.
asio::awaitable<void> toggleFeature(FeatureManager& features, std::shared_ptr<ServiceControl> control,
                                    BrimletFeature feature, bool on);
void spawnToggleFeature(FeatureManager& features, std::shared_ptr<ServiceControl> control, BrimletFeature feature,
                        bool on);

}  // namespace ServiceActions
}  // namespace brimlet
