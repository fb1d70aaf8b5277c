#pragma once

#include <chrono>
#include <exception>
#include <functional>
#include <future>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <asio/io_context.hpp>

#include "Platform/HTTP/HTTPApplication.h"

namespace brimlet::testing {

// A port nobody listens on right now, found by letting the system pick one.
unsigned short findFreePort();
// The addresses a host name resolves to, as text, without repeats.
std::vector<std::string> resolvedAddresses(const std::string& host);

// Runs an HTTPApplication on a free port, on an io_context of its own with two
// threads (so the application's strand is exercised), until stop().
class HTTPTestServer {
public:
    static constexpr auto patience = std::chrono::seconds(10);

    explicit HTTPTestServer(HTTPHandler responder,
                            std::function<void(HTTPApplication::Configuration&)> configure = {});
    ~HTTPTestServer();

    // Starts run() and waits until the server runs or run() failed; returns
    // run()'s failure, if any.
    std::exception_ptr start();
    // Asks for a graceful shutdown and waits (boundedly) for run() to end;
    // false when it did not end in time.
    bool stop();

    unsigned short port() const { return port_; }
    asio::io_context& context() { return context_; }
    HTTPApplication& application() { return *application_; }
    bool wasRunning() const { return running_; }

private:
    asio::io_context context_;
    unsigned short port_;
    std::unique_ptr<HTTPApplication> application_;
    std::promise<void> runningPromise_;
    std::promise<std::exception_ptr> endedPromise_;
    std::shared_future<std::exception_ptr> ended_;
    std::vector<std::thread> threads_;
    bool running_ = false;
};

}  // namespace brimlet::testing
