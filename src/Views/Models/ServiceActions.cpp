/*
 * Starts the popover's switch and feature-toggle flows as detached coroutines on the control's
 * main executor. Each spawned task holds its own shared_ptr to the control.
 */
#include "Views/Models/ServiceActions.h"

#include <asio/co_spawn.hpp>
#include <asio/detached.hpp>

#include "Services/FeatureManager.h"
#include "Views/Models/ServiceControl.h"

namespace brimlet::ServiceActions {

void spawnSwitch(std::shared_ptr<ServiceControl> control, bool on) {
    // The executor is read before spawning; the lambda captures a copy of `control` for the task.
    auto executor = control->mainExecutor();
    asio::co_spawn(
        executor,
        [control, on]() -> asio::awaitable<void> {
            if (on)
                co_await control->startService();
            else
                co_await control->stopService();
        },
        asio::detached);
}

asio::awaitable<void> toggleFeature(FeatureManager& features, std::shared_ptr<ServiceControl> control,
                                    BrimletFeature feature, bool on) {
    // The feature change happens before the state check. A stopped, starting, stopping or failed
    // service gets only the setting change.
    if (on)
        features.enableFeature(feature);
    else
        features.disableFeature(feature);
    // Only the state read at this point decides whether to restart. For a running service the
    // order is stop, then start.
    if (!control->state().is(ServiceState::Case::running)) co_return;
    co_await control->stopService();
    co_await control->startService();
}

void spawnToggleFeature(FeatureManager& features, std::shared_ptr<ServiceControl> control, BrimletFeature feature,
                        bool on) {
    // The executor must be read before `control` is moved into the coroutine on the next line.
    // `features` is first used when the spawned task runs, so it must still exist then.
    auto executor = control->mainExecutor();
    asio::co_spawn(executor, toggleFeature(features, std::move(control), feature, on), asio::detached);
}

}  // namespace brimlet::ServiceActions
