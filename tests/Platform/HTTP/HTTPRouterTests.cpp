/*
 * Drives an HTTPRouter's responder with requests built by makeRequest, running each awaitable to
 * its result through runAwaitable. Handlers that answer with fixed text or rethrow a given
 * exception let the tests check exact path-and-method matching and the bare 404 for everything
 * else. They also check how an HTTPError, another exception or a non-exception value becomes an
 * answer. The middleware tests share a log between layers to show that the first added layer runs
 * outermost, and that each layer receives an answer, not an exception, from below.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "Platform/HTTP/AwaitableTestRunner.h"
#include "Platform/HTTP/HTTPError.h"
#include "Platform/HTTP/HTTPRouter.h"

namespace brimlet::testing {
namespace {

HTTPRequest makeRequest(HTTPMethod method, std::string path) {
    HTTPRequest request;
    request.method = method;
    request.methodText = std::string(toString(method));
    request.target = path;
    // target copies path before path is moved from; in the other order target would receive a
    // moved-from string.
    request.path = std::move(path);
    return request;
}

HTTPResponse respond(const HTTPHandler& responder, HTTPRequest request) {
    // The coroutine reads responder and request by reference, so it relies on runAwaitable
    // finishing it before respond returns.
    return runAwaitable([&]() -> asio::awaitable<HTTPResponse> { co_return co_await responder(request); });
}

HTTPHandler answering(std::string text) {
    // text is captured by value, so the handler keeps its own copy after answering returns.
    return [text](HTTPRequest&) -> asio::awaitable<HTTPResponse> {
        HTTPResponse response;
        response.headers.add("Mcp-Session-Id", "kept");
        response.body = text;
        co_return response;
    };
}

HTTPHandler throwing(std::exception_ptr error) {
    return [error](HTTPRequest&) -> asio::awaitable<HTTPResponse> {
        // The unreachable co_return is what makes the lambda a coroutine, so the exception comes
        // out through the awaitable rather than from the call itself.
        std::rethrow_exception(error);
        co_return HTTPResponse{};
    };
}

std::string bodyText(const HTTPResponse& response) {
    // body is a variant; a monostate or any non-text body reads as "", which is what the 404 cases
    // compare against.
    const auto* text = std::get_if<std::string>(&response.body);
    return text ? *text : "";
}

TEST(HTTPRouter, RoutesByExactPathAndMethod) {
    HTTPRouter router;
    router.add(HTTPMethod::POST, "/mcp", answering("post"));
    router.add(HTTPMethod::GET, "/mcp", answering("get"));
    router.add(HTTPMethod::DELETE, "/mcp", answering("delete"));
    auto responder = router.buildResponder();

    struct Case {
        HTTPMethod method;
        std::string path;
        int status;
        std::string body;
    };
    // These cases show the match is exact: HEAD is not served by the GET route, and "/MCP" differs
    // from "/mcp" by case alone.
    std::vector<Case> cases{
        {HTTPMethod::POST, "/mcp", 200, "post"},      {HTTPMethod::GET, "/mcp", 200, "get"},
        {HTTPMethod::DELETE, "/mcp", 200, "delete"},  {HTTPMethod::HEAD, "/mcp", 404, ""},
        {HTTPMethod::PUT, "/mcp", 404, ""},           {HTTPMethod::OPTIONS, "/mcp", 404, ""},
        {HTTPMethod::other, "/mcp", 404, ""},         {HTTPMethod::GET, "/", 404, ""},
        {HTTPMethod::GET, "/MCP", 404, ""},           {HTTPMethod::GET, "/.well-known/oauth-authorization-server", 404, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(toString(c.method)) + " " + c.path);
        auto response = respond(responder, makeRequest(c.method, c.path));
        EXPECT_EQ(response.status, c.status);
        EXPECT_EQ(bodyText(response), c.body);
        // An unmatched request gets no body at all (monostate, not an empty string) and no
        // headers.
        if (c.status == 404) {
            EXPECT_TRUE(std::holds_alternative<std::monostate>(response.body));
            EXPECT_TRUE(response.headers.all().empty());
        }
    }
}

TEST(HTTPRouter, TurnsFailuresIntoAnswers) {
    struct Case {
        std::string name;
        std::exception_ptr error;
        int status;
        std::string body;
    };
    // The escaped case shows that the quote, the newline and the backslash are escaped while "/"
    // is left as it is. Exceptions that are not HTTPError, and values that are not exceptions,
    // become a 500 with no body.
    std::vector<Case> cases{
        {"HTTP error", std::make_exception_ptr(HTTPError(404, "Session not found")), 404,
         R"({"error":{"message":"Session not found"}})"},
        {"escaped message", std::make_exception_ptr(HTTPError(400, "bad \"id\"\n/x\\y")), 400,
         R"({"error":{"message":"bad \"id\"\n/x\\y"}})"},
        {"other error", std::make_exception_ptr(std::runtime_error("connection closed")), 500, ""},
        {"not an exception", std::make_exception_ptr(42), 500, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        HTTPRouter router;
        router.add(HTTPMethod::GET, "/mcp", throwing(c.error));
        auto response = respond(router.buildResponder(), makeRequest(HTTPMethod::GET, "/mcp"));
        EXPECT_EQ(response.status, c.status);
        EXPECT_EQ(bodyText(response), c.body);
        EXPECT_FALSE(response.headers.contains("Mcp-Session-Id"));
        // A 500 answer carries no headers at all; a JSON error body carries exactly one
        // Content-Type field.
        if (c.body.empty()) {
            EXPECT_TRUE(response.headers.all().empty());
        } else {
            EXPECT_EQ(response.headers.all(), (std::vector<std::pair<std::string, std::string>>{
                                                  {"Content-Type", "application/json; charset=utf-8"}}));
        }
    }
}

// Records the order layers run in and the status each one sees come back.
HTTPMiddleware recording(std::string name, std::shared_ptr<std::vector<std::string>> log) {
    // The log is shared, so every layer and the test see one vector. X-Layer is added after next
    // returns, so the outer layer's field ends up last.
    return [name, log](HTTPRequest& request, const HTTPHandler& next) -> asio::awaitable<HTTPResponse> {
        log->push_back(name + " in");
        HTTPResponse response = co_await next(request);
        log->push_back(name + " saw " + std::to_string(response.status));
        response.headers.add("X-Layer", name);
        co_return response;
    };
}

TEST(HTTPRouter, RunsMiddlewareOutermostFirstAroundErrorAnswers) {
    auto log = std::make_shared<std::vector<std::string>>();
    HTTPRouter router;
    router.addMiddleware(recording("outer", log));
    router.addMiddleware(recording("inner", log));
    router.add(HTTPMethod::GET, "/mcp", throwing(std::make_exception_ptr(HTTPError(400, "nope"))));
    auto response = respond(router.buildResponder(), makeRequest(HTTPMethod::GET, "/mcp"));

    // Both layers "saw 400", so the HTTPError was already an answer below the innermost layer.
    EXPECT_EQ(*log, (std::vector<std::string>{"outer in", "inner in", "inner saw 400", "outer saw 400"}));
    EXPECT_EQ(response.status, 400);
    EXPECT_EQ(response.headers.all().back(), (std::pair<std::string, std::string>{"X-Layer", "outer"}));
}

TEST(HTTPRouter, ConvertsAFailingMiddlewareForTheLayersAroundIt) {
    auto log = std::make_shared<std::vector<std::string>>();
    HTTPRouter router;
    router.addMiddleware(recording("outer", log));
    router.addMiddleware([](HTTPRequest&, const HTTPHandler&) -> asio::awaitable<HTTPResponse> {
        throw HTTPError(403, "Forbidden");
        co_return HTTPResponse{};
    });
    router.add(HTTPMethod::GET, "/mcp", answering("unreached"));
    auto response = respond(router.buildResponder(), makeRequest(HTTPMethod::GET, "/mcp"));

    // The failing layer never calls next, so the handler is not reached; the outer layer still
    // sees a 403 answer, not the exception.
    EXPECT_EQ(*log, (std::vector<std::string>{"outer in", "outer saw 403"}));
    EXPECT_EQ(bodyText(response), R"({"error":{"message":"Forbidden"}})");
}

}  // namespace
}  // namespace brimlet::testing
