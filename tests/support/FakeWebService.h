#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "Platform/HTTP/HTTPTestServer.h"

namespace brimlet::testing {

// A local stand-in for the web services the tools read: it answers each
// request whose path starts with a registered prefix with that prefix's
// status and body (JSON), 404 otherwise, and records every request target.
class FakeWebService {
public:
    FakeWebService();
    ~FakeWebService();

    // The address to configure as the service's base URL.
    std::string baseURL() const;

    void answer(const std::string& pathPrefix, std::string body, int status = 200);
    // Answers after a pause, to exercise time-outs.
    void answerSlowly(const std::string& pathPrefix, std::string body, std::chrono::milliseconds pause);

    // The targets (path and query) received so far, in order.
    std::vector<std::string> targets() const;
    std::vector<std::string> targets(const std::string& pathPrefix) const;
    // The value of a header in the last request.
    std::string lastHeader(const std::string& name) const;

private:
    struct State;
    std::shared_ptr<State> state_;
    std::unique_ptr<HTTPTestServer> server_;
};

// A query value of a recorded target, percent-decoded; empty when absent.
std::string queryValue(const std::string& target, const std::string& name);

}  // namespace brimlet::testing
