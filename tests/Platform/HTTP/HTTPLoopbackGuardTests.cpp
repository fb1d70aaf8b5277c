/*
 * Tests isLoopbackHost and isLoopbackOrigin on edge-case strings, then a router with the loopback
 * guard middleware that must let loopback requests through to the route and refuse others with a
 * JSON 403.
 */
#include <gtest/gtest.h>

#include "Platform/HTTP/AwaitableTestRunner.h"
#include "Platform/HTTP/LoopbackGuardMiddleware.h"

namespace brimlet::testing {
namespace {

TEST(HTTPLoopbackGuard, RecognisesLoopbackHosts) {
    struct Case {
        std::string host;
        bool loopback;
    };
    std::vector<Case> cases{
        {"localhost", true},         {"localhost:8086", true},    {"LOCALHOST:8086", true},
        {"127.0.0.1", true},         {"127.0.0.1:8086", true},    {"[::1]", true},
        {"[::1]:8086", true},        {" localhost:8086 ", true},  {"", false},
        {"localhost:", false},       {"localhost:80a", false},    {"localhost:8086:1", false},
        {"evil.example", false},     {"localhost.evil.example", false}, {"127.0.0.2", false},
        {"127.0.0.1.nip.io", false}, {"::1", false},              {"[::1", false},
        {"[::2]:8086", false},       {"0.0.0.0:8086", false},     {"user@localhost", false},
        {"localhost@evil.example", false}, {"[::1]x", false},
    };
    for (const auto& c : cases) EXPECT_EQ(isLoopbackHost(c.host), c.loopback) << "'" << c.host << "'";
}

TEST(HTTPLoopbackGuard, RecognisesLoopbackOrigins) {
    struct Case {
        std::string origin;
        bool loopback;
    };
    // An origin must be http or https (scheme in any case) followed by a loopback host and
    // optional port and nothing else. A path or trailing slash, userinfo, another scheme, a bare
    // host or "null" are all refused.
    std::vector<Case> cases{
        {"http://localhost", true},         {"http://localhost:6274", true},  {"https://localhost:6274", true},
        {"HTTP://LocalHost:6274", true},    {"http://127.0.0.1:3000", true},  {"http://[::1]:3000", true},
        {"null", false},                    {"", false},                      {"localhost", false},
        {"file://localhost", false},        {"ws://localhost:6274", false},   {"http://localhost:6274/", false},
        {"http://localhost/path", false},   {"http://evil.example", false},   {"http://localhost.evil.example", false},
        {"http://user@localhost", false},   {"https://127.0.0.1.evil.example", false},
    };
    for (const auto& c : cases) EXPECT_EQ(isLoopbackOrigin(c.origin), c.loopback) << "'" << c.origin << "'";
}

TEST(HTTPLoopbackGuard, RefusesRequestsFromOutsideTheMachine) {
    HTTPRouter router;
    router.addMiddleware(makeLoopbackGuardMiddleware());
    router.add(HTTPMethod::POST, "/mcp", [](HTTPRequest&) -> asio::awaitable<HTTPResponse> { co_return HTTPResponse{}; });
    auto responder = router.buildResponder();

    struct Case {
        std::vector<std::pair<std::string, std::string>> headers;
        int status;
    };
    // A request needs a loopback Host; when it also carries an Origin, that Origin must be
    // loopback too, so "null" or a foreign origin fails even with a good Host. A request without
    // headers is refused.
    std::vector<Case> cases{
        {{{"Host", "localhost:8086"}}, 200},
        {{{"Host", "127.0.0.1:8086"}, {"Origin", "http://localhost:6274"}}, 200},
        {{}, 403},
        {{{"Host", "attacker.example:8086"}}, 403},
        {{{"Host", "localhost:8086"}, {"Origin", "https://attacker.example"}}, 403},
        {{{"Host", "localhost:8086"}, {"Origin", "null"}}, 403},
    };
    for (const auto& c : cases) {
        HTTPRequest request;
        request.method = HTTPMethod::POST;
        request.path = "/mcp";
        for (const auto& [name, value] : c.headers) request.headers.add(name, value);
        auto response = runAwaitable([&]() -> asio::awaitable<HTTPResponse> { co_return co_await responder(request); });
        // The last header value names the failing case, since cases are not numbered.
        EXPECT_EQ(response.status, c.status) << (c.headers.empty() ? "no headers" : c.headers.back().second);
        if (c.status == 403) {
            EXPECT_EQ(std::get<std::string>(response.body), R"({"error":{"message":"Forbidden"}})");
            // The refusal carries a JSON body with an explicit charset.
            EXPECT_EQ(response.headers.first("Content-Type"), "application/json; charset=utf-8");
        }
    }
}

}  // namespace
}  // namespace brimlet::testing
