/*
 * Runs a set of services together on one strand and finishes when all of them have ended. run
 * starts each service as a coroutine whose completion calls serviceEnded, which counts down and
 * notifies allEnded at zero. A caught signal, a service failure or triggerGracefulShutdown calls
 * shutDownAll, which asks every service to stop. The first failure is kept and rethrown from run
 * once the rest have ended. ServiceGroup reaches State only by running or posting work on its
 * strand.
 */
#include "Platform/HTTP/ServiceGroup.h"

#include <asio/co_spawn.hpp>
#include <asio/detached.hpp>
#include <asio/experimental/as_tuple.hpp>
#include <asio/post.hpp>
#include <asio/signal_set.hpp>
#include <asio/strand.hpp>
#include <asio/use_awaitable.hpp>

#include "Platform/Concurrency/Actor.h"
#include "Platform/HTTP/AsyncEvent.h"

namespace brimlet {

// The group's state lives on `strand`; other threads only post to it.
struct ServiceGroup::State : std::enable_shared_from_this<ServiceGroup::State> {
    State(asio::any_io_executor executor, std::vector<std::shared_ptr<Service>> services, std::vector<int> signals,
          ComponentLogger logger)
        : strand(asio::make_strand(executor)),
          services(std::move(services)),
          gracefulShutdownSignals(std::move(signals)),
          logger(std::move(logger)),
          allEnded(strand) {}

    asio::awaitable<void> run();
    std::shared_ptr<asio::signal_set> catchSignals();
    asio::awaitable<void> watchSignals(std::shared_ptr<asio::signal_set> signals);
    void startService(const std::shared_ptr<Service>& service);
    void serviceEnded(std::exception_ptr error);
    void shutDownAll();

    asio::strand<asio::any_io_executor> strand;
    std::vector<std::shared_ptr<Service>> services;
    std::vector<int> gracefulShutdownSignals;
    ComponentLogger logger;
    AsyncEvent allEnded;
    // The first exception any service ended with; later failures are only counted.
    std::exception_ptr firstError;
    // Services not yet ended; allEnded fires when it drops to zero.
    std::size_t running = 0;
    bool started = false;
    // Records a shutdown asked for before run; run applies it once the services have started.
    bool shutdownRequested = false;
};

asio::awaitable<void> ServiceGroup::State::run() {
    // A second run would reset running and install a second signal set under the first.
    if (started) throw std::logic_error("The service group is already running");
    started = true;
    auto signals = catchSignals();
    // Set to the full total before any service starts, so a service that ends early counts down
    // from the right number.
    running = services.size();
    for (const auto& service : services) startService(service);
    if (shutdownRequested) shutDownAll();
    // With no services, run does not wait and goes straight to cleanup.
    if (running > 0) co_await allEnded.wait();
    // Releasing the signals gives them back their default action.
    std::error_code ignored;
    // The cancel makes the pending async_wait fail, which ends watchSignals.
    signals->cancel(ignored);
    signals->clear(ignored);
    // Rethrown only after the signals are released, so cleanup happens on failure too.
    if (firstError) std::rethrow_exception(firstError);
}

std::shared_ptr<asio::signal_set> ServiceGroup::State::catchSignals() {
    auto signals = std::make_shared<asio::signal_set>(strand);
    for (int number : gracefulShutdownSignals) signals->add(number);
    // The watcher holds the set by shared_ptr, so the set outlives this call until run cancels it.
    asio::co_spawn(strand, watchSignals(signals), asio::detached);
    return signals;
}

asio::awaitable<void> ServiceGroup::State::watchSignals(std::shared_ptr<asio::signal_set> signals) {
    for (;;) {
        auto [error, number] = co_await signals->async_wait(asio::experimental::as_tuple(asio::use_awaitable));
        // An error here, such as the cancel from run, ends the watcher. Each received signal calls
        // shutDownAll again.
        if (error) co_return;
        logger.debug("Received signal " + std::to_string(number) + "; shutting down gracefully");
        shutDownAll();
    }
}

void ServiceGroup::State::startService(const std::shared_ptr<Service>& service) {
    // The completion handler keeps State alive through shared_from_this until the service ends,
    // even after the ServiceGroup is gone.
    asio::co_spawn(
        strand, [service] { return service->run(); },
        [self = shared_from_this()](std::exception_ptr error) { self->serviceEnded(error); });
}

// The first failure is the group's (run() rethrows it; the caller reports
// it); the other services are asked to stop.
void ServiceGroup::State::serviceEnded(std::exception_ptr error) {
    // Only the first exception is logged and kept, and only it triggers shutDownAll here. Normal
    // endings and later failures just count down.
    if (error && !firstError) {
        firstError = error;
        try {
            std::rethrow_exception(error);
        } catch (const std::exception& failure) {
            logger.debug(std::string("Service failed: ") + failure.what());
        } catch (...) {
            logger.debug("Service failed");
        }
        shutDownAll();
    }
    // With three services, the third completion takes running from 1 to 0 and wakes run.
    if (--running == 0) allEnded.notify();
}

void ServiceGroup::State::shutDownAll() {
    shutdownRequested = true;
    // Before run there is no service to ask yet, so only the flag is set.
    if (!started) return;
    for (const auto& service : services) service->requestGracefulShutdown();
}

ServiceGroup::ServiceGroup(asio::any_io_executor executor, std::vector<std::shared_ptr<Service>> services,
                           std::vector<int> gracefulShutdownSignals, ComponentLogger logger)
    : state_(std::make_shared<State>(std::move(executor), std::move(services), std::move(gracefulShutdownSignals),
                                     std::move(logger))) {}

asio::awaitable<void> ServiceGroup::run() {
    // Copied so the state lives as long as this coroutine, even if the ServiceGroup is destroyed
    // while it waits.
    auto state = state_;
    // The operation is made before it is awaited: g++ 12 destroys a lambda
    // that is a temporary of a co_await expression twice.
    auto operation = runOn(state->strand, [state] { return state->run(); });
    co_await std::move(operation);
}

void ServiceGroup::triggerGracefulShutdown() {
    // Posted because it may be called from any thread. The shared_ptr capture keeps the state
    // valid until the posted work runs.
    asio::post(state_->strand, [state = state_] { state->shutDownAll(); });
}

}  // namespace brimlet
