/*
 * Runs CORS middleware in front of a router and checks which Access-Control fields each kind of
 * request gets back. CORSFixture builds one router with the middleware and two /mcp routes, and
 * send() pushes a single request through the built responder synchronously. accessControlHeaders
 * reduces a response to its Access-Control fields so each test can compare them exactly, in order.
 * The tests cover requests without Origin, admitted origins on answered, erroring and unrouted
 * requests, preflights, refused origins, and a middleware given no admission rule.
 */
#include <gtest/gtest.h>

#include "Platform/HTTP/AwaitableTestRunner.h"
#include "Platform/HTTP/CORSMiddleware.h"
#include "Platform/HTTP/HTTPError.h"
#include "Platform/HTTP/LoopbackGuardMiddleware.h"

namespace brimlet::testing {
namespace {

using Fields = std::vector<std::pair<std::string, std::string>>;

// The endpoint's own set-up: CORS with loopback origins admitted, a POST
// route that answers and a GET route that throws an HTTP error.
struct CORSFixture {
    // Held through a shared_ptr so each route lambda captures its own copy of the pointer while
    // the fixture reads the same count; tests use it to prove that preflights and refused origins
    // never reach a handler.
    std::shared_ptr<int> handled = std::make_shared<int>(0);
    HTTPHandler responder;

    CORSFixture() {
        HTTPRouter router;
        // The three parts are the allowed request headers, the allowed methods and the admission
        // predicate, here loopback origins only; the preflight test expects the headers echoed
        // lowercased and joined by ", " and the methods in this order.
        router.addMiddleware(makeCORSMiddleware({{"Accept", "Authorization", "Content-Type", "Origin"},
                                                 {"GET", "POST", "HEAD", "OPTIONS"},
                                                 [](const std::string& origin) { return isLoopbackOrigin(origin); }}));
        router.add(HTTPMethod::POST, "/mcp", [count = handled](HTTPRequest&) -> asio::awaitable<HTTPResponse> {
            ++*count;
            HTTPResponse response;
            response.headers.add("Content-Type", "application/json");
            response.body = std::string("{}");
            co_return response;
        });
        router.add(HTTPMethod::GET, "/mcp", [count = handled](HTTPRequest&) -> asio::awaitable<HTTPResponse> {
            ++*count;
            // The GET test expects status 400 from this thrown error and still expects the echoed
            // origin on it, so the CORS fields must be added to answers built from thrown
            // HTTPErrors too.
            throw HTTPError(400, "Mcp-Session-Id header required for SSE");
            // Never reached, but the co_return makes the lambda a coroutine; with only a throw its
            // body could not return asio::awaitable.
            co_return HTTPResponse{};
        });
        responder = router.buildResponder();
    }

    HTTPResponse send(HTTPMethod method, Fields headers) {
        HTTPRequest request;
        request.method = method;
        request.methodText = std::string(toString(method));
        request.target = request.path = "/mcp";
        for (auto& [name, value] : headers) request.headers.add(name, value);
        // The lambda captures request by reference, which stays valid because runAwaitable has
        // finished the coroutine before send returns.
        return runAwaitable([&]() -> asio::awaitable<HTTPResponse> { co_return co_await responder(request); });
    }
};

// Keeps the response's field order, so the comparisons check both which Access-Control fields
// appear and their order.
Fields accessControlHeaders(const HTTPResponse& response) {
    Fields found;
    for (const auto& field : response.headers.all()) {
        if (field.first.starts_with("Access-Control-")) found.push_back(field);
    }
    return found;
}

// Without an Origin the middleware adds nothing, not even Vary, whatever the method.
TEST(HTTPCORSMiddleware, LeavesRequestsWithoutOriginUntouched) {
    CORSFixture fixture;
    for (auto method : {HTTPMethod::POST, HTTPMethod::GET, HTTPMethod::OPTIONS}) {
        SCOPED_TRACE(std::string(toString(method)));
        auto response = fixture.send(method, {{"Content-Type", "application/json"}});
        EXPECT_TRUE(accessControlHeaders(response).empty());
        EXPECT_FALSE(response.headers.contains("Vary"));
    }
    // An OPTIONS without Origin is no preflight, so it falls through to the router, which has no
    // OPTIONS route.
    EXPECT_EQ(fixture.send(HTTPMethod::OPTIONS, {}).status, 404);  // no route, no preflight
}

TEST(HTTPCORSMiddleware, EchoesAnAdmittedOriginOnEveryAnswer) {
    CORSFixture fixture;
    struct Case {
        HTTPMethod method;
        int status;
    };
    // Three outcomes: the POST handler answers 200, the GET handler throws 400, and DELETE has no
    // route at all; all three must still echo the origin.
    for (const auto& c : {Case{HTTPMethod::POST, 200}, Case{HTTPMethod::GET, 400}, Case{HTTPMethod::DELETE, 404}}) {
        SCOPED_TRACE(std::string(toString(c.method)));
        auto response = fixture.send(c.method, {{"Origin", "http://localhost:6274"}});
        EXPECT_EQ(response.status, c.status);
        // An ordinary answer gets only Allow-Origin; the method and header lists are kept for
        // preflights.
        EXPECT_EQ(accessControlHeaders(response), (Fields{{"Access-Control-Allow-Origin", "http://localhost:6274"}}));
        EXPECT_EQ(response.headers.first("Vary"), "Origin");
    }
}

// A preflight is an OPTIONS with Origin and Access-Control-Request-Method. It is answered with
// 204, an empty body and the configured lists, and the requested mcp-session-id is neither copied
// in nor refused.
TEST(HTTPCORSMiddleware, AnswersAnAdmittedPreflightAtOnce) {
    CORSFixture fixture;
    auto response = fixture.send(HTTPMethod::OPTIONS, {{"Origin", "http://127.0.0.1:8080"},
                                                       {"Access-Control-Request-Method", "POST"},
                                                       {"Access-Control-Request-Headers", "mcp-session-id"}});
    EXPECT_EQ(response.status, 204);
    EXPECT_TRUE(std::holds_alternative<std::monostate>(response.body));
    EXPECT_EQ(accessControlHeaders(response), (Fields{{"Access-Control-Allow-Origin", "http://127.0.0.1:8080"},
                                                      {"Access-Control-Allow-Headers", "accept, authorization, content-type, origin"},
                                                      {"Access-Control-Allow-Methods", "GET, POST, HEAD, OPTIONS"}}));
    EXPECT_EQ(*fixture.handled, 0);
}

TEST(HTTPCORSMiddleware, RefusesOriginsItDoesNotAdmit) {
    CORSFixture fixture;
    // "null" and a host that merely begins with localhost are refused like a foreign origin. Each
    // gets a 403 JSON body with no Access-Control fields, for a plain POST and a preflight alike.
    for (std::string origin : {"https://evil.example", "null", "http://localhost.evil.example"}) {
        for (auto method : {HTTPMethod::POST, HTTPMethod::OPTIONS}) {
            SCOPED_TRACE(origin + " " + std::string(toString(method)));
            auto response = fixture.send(method, {{"Origin", origin}});
            EXPECT_EQ(response.status, 403);
            EXPECT_EQ(std::get<std::string>(response.body), R"({"error":{"message":"Forbidden"}})");
            EXPECT_TRUE(accessControlHeaders(response).empty());
        }
    }
    EXPECT_EQ(*fixture.handled, 0);
}

// A nullptr predicate admits no origin at all, not even a loopback one.
TEST(HTTPCORSMiddleware, AdmitsNoOriginWithoutAnAdmissionRule) {
    HTTPRouter router;
    router.addMiddleware(makeCORSMiddleware({{"Accept"}, {"GET"}, nullptr}));
    HTTPRequest request;
    request.method = HTTPMethod::GET;
    request.headers.add("Origin", "http://localhost");
    auto responder = router.buildResponder();
    auto response = runAwaitable([&]() -> asio::awaitable<HTTPResponse> { co_return co_await responder(request); });
    // 403 rather than 404 although no route exists, so the refusal comes before routing.
    EXPECT_EQ(response.status, 403);
}

}  // namespace
}  // namespace brimlet::testing
