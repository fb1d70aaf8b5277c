#include <gtest/gtest.h>

#include <chrono>
#include <mutex>
#include <set>
#include <stdexcept>
#include <thread>

#include <asio/steady_timer.hpp>
#include <asio/this_coro.hpp>
#include <asio/use_awaitable.hpp>

#include "Platform/HTTP/HTTPRouter.h"
#include "Platform/HTTP/HTTPTestClient.h"
#include "Platform/HTTP/HTTPTestServer.h"
#include "Platform/HTTP/LoopbackGuardMiddleware.h"

namespace brimlet::testing {
namespace {

using namespace std::chrono_literals;

HTTPResponse textResponse(std::string text) {
    HTTPResponse response;
    response.body = std::move(text);
    return response;
}

// "/hello", "/echo" (the body back) and "/drip": a streamed body of two
// pieces 600 ms apart.
HTTPHandler routes() {
    HTTPRouter router;
    router.add(HTTPMethod::GET, "/hello", [](HTTPRequest&) -> asio::awaitable<HTTPResponse> {
        co_return textResponse("hello");
    });
    router.add(HTTPMethod::POST, "/echo", [](HTTPRequest& request) -> asio::awaitable<HTTPResponse> {
        co_return textResponse(request.body);
    });
    router.add(HTTPMethod::GET, "/drip", [](HTTPRequest&) -> asio::awaitable<HTTPResponse> {
        HTTPResponse response;
        response.body = [](HTTPResponseBodyWriter& writer) -> asio::awaitable<void> {
            co_await writer.write("one");
            auto executor = co_await asio::this_coro::executor;
            asio::steady_timer pause(executor, 600ms);
            co_await pause.async_wait(asio::use_awaitable);
            co_await writer.write("two");
        };
        co_return response;
    });
    return router.buildResponder();
}

// A GET with Host and `extra` more fields.
std::string withFields(int extra) {
    std::string raw = "GET /hello HTTP/1.1\r\nHost: localhost\r\n";
    for (int i = 0; i < extra; ++i) raw += "X-" + std::to_string(i) + ": v\r\n";
    return raw + "\r\n";
}

void expectServesOthers(const HTTPTestServer& server) {
    HTTPTestClient other(server.port());
    EXPECT_EQ(other.request(rawRequest("GET", "/hello")).body, "hello");
}

void expectJSONErrorAndClose(HTTPTestClient& client, int status, const std::string& message) {
    auto response = client.readResponse();
    EXPECT_EQ(response.status, status);
    EXPECT_EQ(response.header("Content-Type"), "application/json; charset=utf-8");
    EXPECT_EQ(response.body, R"({"error":{"message":")" + message + R"("}})");
    EXPECT_EQ(response.header("Connection"), "close");
    EXPECT_TRUE(client.peerClosed());
}

TEST(HTTPApplicationLimits, RefusesOversizedRequestsWithoutReadingThemAndServesOn) {
    HTTPTestServer server(routes(), [](HTTPApplication::Configuration& configuration) {
        configuration.limits = {.maximumBodySize = 1000, .maximumHeadSize = 500, .maximumFieldCount = 10};
    });
    ASSERT_EQ(server.start(), nullptr);
    struct Case {
        std::string name, raw;
        int status;
        std::string message;
    };
    std::vector<Case> cases{
        {"an announced body over the limit, none of it sent",
         "POST /echo HTTP/1.1\r\nHost: localhost\r\nContent-Length: 1001\r\n\r\n", 413,
         "The request body is larger than 1000 bytes"},
        {"a chunked body crossing the limit",
         "POST /echo HTTP/1.1\r\nHost: localhost\r\nTransfer-Encoding: chunked\r\n\r\n3e8\r\n" + std::string(1000, 'x') +
             "\r\n1\r\nx\r\n",
         413, "The request body is larger than 1000 bytes"},
        {"a long field", rawRequest("GET", "/hello", {{"X-Long", std::string(600, 'v')}}), 431,
         "The request head is larger than 500 bytes"},
        {"too many fields", withFields(10), 431, "The request has more than 10 header fields"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        HTTPTestClient client(server.port());
        client.send(c.raw);
        expectJSONErrorAndClose(client, c.status, c.message);
        expectServesOthers(server);
    }
    HTTPTestClient client(server.port());
    std::string atLimit(1000, 'b');
    EXPECT_EQ(client.request(rawRequest("POST", "/echo", {}, atLimit)).body, atLimit);
    EXPECT_TRUE(server.stop());
}

TEST(HTTPApplicationLimits, RefusesASixteenMebibyteBodyAndAHeadOverSixtyFourKibibytesByDefault) {
    HTTPTestServer server(routes());
    ASSERT_EQ(server.start(), nullptr);
    HTTPTestClient overBody(server.port());
    overBody.send("POST /echo HTTP/1.1\r\nHost: localhost\r\nContent-Length: 16777217\r\n\r\n");
    expectJSONErrorAndClose(overBody, 413, "The request body is larger than 16777216 bytes");

    HTTPTestClient overHead(server.port());
    overHead.send(rawRequest("GET", "/hello", {{"X-Long", std::string(64 * 1024, 'v')}}));
    expectJSONErrorAndClose(overHead, 431, "The request head is larger than 65536 bytes");

    // Mail content of a few megabytes still passes.
    HTTPTestClient large(server.port());
    std::string body(5 * 1024 * 1024, 'm');
    EXPECT_EQ(large.request(rawRequest("POST", "/echo", {}, body)).body.size(), body.size());
    EXPECT_TRUE(server.stop());
}

TEST(HTTPApplicationLimits, AnswersARequestRefusedForItsHeadBeforeItsBody) {
    HTTPTestServer server(routes(), [](HTTPApplication::Configuration& configuration) {
        configuration.admitsHead = isLoopbackRequest;
    });
    ASSERT_EQ(server.start(), nullptr);
    for (const auto& field : std::vector<std::pair<std::string, std::string>>{
             {"Host", "attacker.example"}, {"Origin", "http://attacker.example"}}) {
        SCOPED_TRACE(field.first);
        HTTPTestClient client(server.port());
        std::string head = "POST /echo HTTP/1.1\r\n" + field.first + ": " + field.second + "\r\n";
        if (field.first != "Host") head += "Host: localhost\r\n";
        // Ten megabytes announced; only the head is sent.
        client.send(head + "Content-Length: 10485760\r\n\r\n");
        expectJSONErrorAndClose(client, 403, "Forbidden");
    }
    HTTPTestClient admitted(server.port());
    EXPECT_EQ(admitted.request(rawRequest("POST", "/echo", {}, "payload")).body, "payload");
    EXPECT_TRUE(server.stop());
}

TEST(HTTPApplicationLimits, AnswersRequestsWithoutOrWithSeveralHosts400) {
    HTTPTestServer server(routes());
    ASSERT_EQ(server.start(), nullptr);
    for (std::string raw : {"GET /hello HTTP/1.1\r\n\r\n", "GET /hello HTTP/1.1\r\nHost: localhost\r\nHost: localhost\r\n\r\n"}) {
        SCOPED_TRACE(raw);
        HTTPTestClient client(server.port());
        EXPECT_EQ(client.request(raw).status, 400);
        EXPECT_TRUE(client.peerClosed());
    }
    EXPECT_TRUE(server.stop());
}

TEST(HTTPApplicationLimits, RoutesAnAbsoluteFormTargetByItsPath) {
    HTTPTestServer server(routes());
    ASSERT_EQ(server.start(), nullptr);
    HTTPTestClient client(server.port());
    std::string target = "http://localhost:" + std::to_string(server.port()) + "/hello?x=1";
    auto response = client.request(rawRequest("GET", target));
    EXPECT_EQ(response.status, 200);
    EXPECT_EQ(response.body, "hello");
    EXPECT_TRUE(server.stop());
}

TEST(HTTPApplicationShards, ServesEachConnectionOnOneOfItsNetworkThreads) {
    for (unsigned shards : {1u, 4u}) {
        SCOPED_TRACE(shards);
        auto threads = std::make_shared<std::mutex>();
        auto seen = std::make_shared<std::set<std::thread::id>>();
        HTTPRouter router;
        router.add(HTTPMethod::GET, "/thread", [threads, seen](HTTPRequest&) -> asio::awaitable<HTTPResponse> {
            std::lock_guard lock(*threads);
            seen->insert(std::this_thread::get_id());
            co_return textResponse("ok");
        });
        HTTPTestServer server(router.buildResponder(), [shards](HTTPApplication::Configuration& configuration) {
            configuration.networkThreads = shards;
        });
        ASSERT_EQ(server.start(), nullptr);
        std::vector<std::unique_ptr<HTTPTestClient>> clients;
        for (int i = 0; i < 8; ++i) clients.push_back(std::make_unique<HTTPTestClient>(server.port()));
        for (auto& client : clients) client->send(rawRequest("GET", "/thread"));
        for (auto& client : clients) EXPECT_EQ(client->readResponse().body, "ok");
        EXPECT_TRUE(server.stop());
        // Connections are placed on the shards in turn.
        EXPECT_EQ(seen->size(), shards);
    }
}

// Head, body and idle timeouts of 300 ms; each check waits a few times that.
class HTTPApplicationTimeoutTest : public ::testing::Test {
protected:
    static constexpr auto timeout = 300ms;

    void SetUp() override { ASSERT_EQ(server.start(), nullptr); }
    void TearDown() override { EXPECT_TRUE(server.stop()); }

    HTTPTestServer server{routes(), [](HTTPApplication::Configuration& configuration) {
                              configuration.headTimeout = timeout;
                              configuration.bodyTimeout = timeout;
                              configuration.idleTimeout = timeout;
                          }};
};

// A head or a body that begins and then comes a byte every 100 ms, for up to
// ten times the time-out: bytes that keep coming do not move the deadline.
// One that stops coming is closed as well.
TEST_F(HTTPApplicationTimeoutTest, ClosesAConnectionWhoseHeadOrBodyDoesNotCompleteInTime) {
    struct Case {
        const char* name;
        std::string start, drip;
    };
    const Case cases[] = {
        {"a head", "GET /hello HTTP/1.1\r\nX-Drip: ", "v"},
        {"a body", "POST /echo HTTP/1.1\r\nHost: localhost\r\nContent-Length: 100\r\n\r\nb", "b"},
        {"a chunked body", "POST /echo HTTP/1.1\r\nHost: localhost\r\nTransfer-Encoding: chunked\r\n\r\n1\r\nb\r\n",
         "1\r\nb\r\n"},
    };
    HTTPTestClient silent(server.port());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        HTTPTestClient stalled(server.port());
        stalled.send(c.start);
        HTTPTestClient slow(server.port());
        const auto firstByte = std::chrono::steady_clock::now();
        slow.send(c.start);
        bool closed = false;
        while (!closed && std::chrono::steady_clock::now() - firstByte < 10 * timeout) {
            closed = slow.peerClosesWithin(100ms);
            if (closed) break;
            try {
                slow.send(c.drip);
            } catch (const std::runtime_error&) {
                closed = true;  // closed while the byte went out
            }
        }
        const auto closedAfter = std::chrono::steady_clock::now() - firstByte;
        EXPECT_TRUE(closed) << "still open while its bytes kept coming";
        EXPECT_LE(closedAfter, 2 * timeout)
            << std::chrono::duration_cast<std::chrono::milliseconds>(closedAfter).count() << " ms after the first byte";
        EXPECT_TRUE(stalled.peerClosed());
        expectServesOthers(server);
    }
    EXPECT_TRUE(silent.peerClosed());
}

TEST_F(HTTPApplicationTimeoutTest, ClosesAnIdleKeepAliveConnection) {
    HTTPTestClient client(server.port());
    EXPECT_EQ(client.request(rawRequest("GET", "/hello")).body, "hello");
    client.send("\r\n");  // stray line ends begin no request
    EXPECT_TRUE(client.peerClosed());
}

TEST_F(HTTPApplicationTimeoutTest, KeepsAConnectionWhoseAnswerIsStillStreaming) {
    HTTPTestClient client(server.port());
    auto response = client.request(rawRequest("GET", "/drip"));
    EXPECT_EQ(response.status, 200);
    EXPECT_EQ(response.body, "onetwo");
}

}  // namespace
}  // namespace brimlet::testing
