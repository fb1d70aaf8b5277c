/*
 * Runs an HTTPApplication for tests. The constructor picks a free port, fills a configuration with
 * test defaults that the configure callback may override, and creates the application. start()
 * spawns run() on two threads and waits until onServerRunning fires or run() ends. stop() and the
 * destructor ask for a graceful shutdown and wait for run()'s completion through the shared ended_
 * future.
 */
#include "Platform/HTTP/HTTPTestServer.h"

#include <asio/co_spawn.hpp>
#include <asio/ip/tcp.hpp>

#include <algorithm>
#include <stdexcept>

#include "support/FreeLoopbackPort.h"

namespace brimlet::testing {

unsigned short findFreePort() { return static_cast<unsigned short>(freeLoopbackPort()); }

std::vector<std::string> resolvedAddresses(const std::string& host) {
    asio::io_context context;
    asio::ip::tcp::resolver resolver(context);
    std::vector<std::string> addresses;
    for (const auto& entry : resolver.resolve(host, "")) {
        auto text = entry.endpoint().address().to_string();
        // Repeated addresses are dropped, and the first-seen order is kept.
        if (std::find(addresses.begin(), addresses.end(), text) == addresses.end()) addresses.push_back(text);
    }
    return addresses;
}

HTTPTestServer::HTTPTestServer(HTTPHandler responder, std::function<void(HTTPApplication::Configuration&)> configure)
    : port_(findFreePort()) {
    HTTPApplication::Configuration configuration;
    configuration.port = port_;
    configuration.serverName = "brimlet-test-server";
    configuration.shutdownGracePeriod = std::chrono::milliseconds(300);
    // The promise is fulfilled from a context thread, through the this pointer.
    configuration.onServerRunning = [this] { runningPromise_.set_value(); };
    if (configure) configure(configuration);
    // Read back after configure, which may have changed the port.
    port_ = static_cast<unsigned short>(configuration.port);
    application_ = std::make_unique<HTTPApplication>(context_.get_executor(), std::move(responder),
                                                     std::move(configuration), ComponentLogger("HTTPTest"));
    // Shared so that start() and stop() can each wait on it, and start() can get its value.
    ended_ = endedPromise_.get_future().share();
}

HTTPTestServer::~HTTPTestServer() {
    // stop() lets run() end gracefully; context_.stop() then ends the threads even if run() did
    // not finish in time.
    stop();
    context_.stop();
    for (auto& thread : threads_) thread.join();
}

std::exception_ptr HTTPTestServer::start() {
    asio::co_spawn(context_, application_->run(),
                   [this](std::exception_ptr error) { endedPromise_.set_value(error); });
    for (int i = 0; i < 2; ++i) threads_.emplace_back([this] { context_.run(); });
    auto running = runningPromise_.get_future();
    auto deadline = std::chrono::steady_clock::now() + patience;
    // Polls every 10 ms. If run() ends first, its result is returned; if the deadline passes
    // first, a timeout error is returned.
    while (running.wait_for(std::chrono::milliseconds(10)) != std::future_status::ready) {
        if (ended_.wait_for(std::chrono::milliseconds(0)) == std::future_status::ready) return ended_.get();
        if (std::chrono::steady_clock::now() > deadline) {
            return std::make_exception_ptr(std::runtime_error("the server did not start in time"));
        }
    }
    running_ = true;
    return nullptr;
}

bool HTTPTestServer::stop() {
    // Nothing was started, so there is nothing to wait for.
    if (threads_.empty()) return true;
    application_->requestGracefulShutdown();
    return ended_.wait_for(patience) == std::future_status::ready;
}

}  // namespace brimlet::testing
