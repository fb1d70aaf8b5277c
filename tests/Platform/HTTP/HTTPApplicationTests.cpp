/*
 * Tests an HTTP application end to end over real TCP connections. Each fixture test starts an
 * HTTPTestServer built from the sampleRoutes responder, sends raw request text through
 * HTTPTestClient, and checks the status line, headers, body and whether the server closed the
 * connection. The fixture shares a SlowRequestGate with the "/slow" route, so a test can hold a
 * request inside its handler, act on the server, and then let the request go. The standalone tests
 * build their own routers to cover write failure after the client leaves, work skipped on a worker
 * pool, bind and port-range failures, and the loopback guard middleware.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <regex>
#include <thread>

#include <asio/ip/tcp.hpp>
#include <asio/post.hpp>
#include <asio/steady_timer.hpp>
#include <asio/thread_pool.hpp>
#include <asio/use_awaitable.hpp>

#include "Platform/HTTP/HTTPError.h"
#include "Platform/HTTP/HTTPRouter.h"
#include "Platform/HTTP/HTTPTestClient.h"
#include "Platform/HTTP/HTTPTestServer.h"
#include "Platform/HTTP/LoopbackGuardMiddleware.h"
#include "Platform/Concurrency/WorkerCall.h"

namespace brimlet::testing {
namespace {

// The status is left at HTTPResponse's default, which the routing test expects to be sent as 200
// OK.
HTTPResponse plainTextResponse(std::string text) {
    HTTPResponse response;
    response.headers.add("Content-Type", "text/plain");
    response.body = std::move(text);
    return response;
}

// A streamed body that writes its pieces and returns.
HTTPStreamedBody pieces(std::vector<std::string> parts) {
    // parts is captured by copy, so the pieces stay with the returned callable after this function
    // returns. Each piece is awaited in order, including empty ones, which the "/stream" route
    // relies on.
    return [parts](HTTPResponseBodyWriter& writer) -> asio::awaitable<void> {
        for (const auto& part : parts) co_await writer.write(part);
    };
}

// A streamed body that writes one piece and then never ends by itself, as an
// event stream waiting for its next message.
HTTPStreamedBody endlessStream() {
    // Only a graceful stop or the connection closing can end this body. The 24-hour timer keeps
    // the coroutine suspended after the first piece.
    return [](HTTPResponseBodyWriter& writer) -> asio::awaitable<void> {
        co_await writer.write("first");
        auto executor = co_await asio::this_coro::executor;
        asio::steady_timer never(executor, std::chrono::hours(24));
        co_await never.async_wait(asio::use_awaitable);
    };
}

// Holds the "/slow" request in its handler until the test lets it go, so a
// test can act while a request is certainly in progress.
struct SlowRequestGate {
    // The handler sets entered when it starts, and the test thread sets released. Both are atomic
    // because the handler runs on server threads while the test polls from its own thread.
    std::atomic<bool> entered = false;
    std::atomic<bool> released = false;

    // Polls every 5 ms for at most 2000 attempts, about 10 seconds. It returns whether the handler
    // was reached, so the caller can fail with an assertion instead of hanging.
    bool waitUntilEntered() const {
        for (int attempt = 0; attempt < 2000 && !entered; ++attempt)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        return entered;
    }
};

// The default gate is one that no test releases, so a "/slow" request sent through it waits out
// its full polling loop.
HTTPHandler sampleRoutes(std::shared_ptr<SlowRequestGate> gate = std::make_shared<SlowRequestGate>()) {
    HTTPRouter router;
    router.add(HTTPMethod::GET, "/hello", [](HTTPRequest&) -> asio::awaitable<HTTPResponse> {
        co_return plainTextResponse("hello");
    });
    router.add(HTTPMethod::POST, "/echo", [](HTTPRequest& request) -> asio::awaitable<HTTPResponse> {
        co_return plainTextResponse(request.body);
    });
    router.add(HTTPMethod::GET, "/peer", [](HTTPRequest& request) -> asio::awaitable<HTTPResponse> {
        co_return plainTextResponse(request.remoteAddress);
    });
    router.add(HTTPMethod::GET, "/refused", [](HTTPRequest&) -> asio::awaitable<HTTPResponse> {
        // The throw happens before the co_return, which is there only to make the lambda a
        // coroutine. An HTTPError is expected to become a 400 response with a compact JSON body.
        throw HTTPError(400, "Session \"x\" needs an id");
        co_return HTTPResponse{};
    });
    router.add(HTTPMethod::GET, "/broken", [](HTTPRequest&) -> asio::awaitable<HTTPResponse> {
        // Any exception other than HTTPError is expected to be answered with 500 and an empty
        // body.
        throw std::runtime_error("boom");
        co_return HTTPResponse{};
    });
    router.add(HTTPMethod::GET, "/stream", [](HTTPRequest&) -> asio::awaitable<HTTPResponse> {
        HTTPResponse response;
        response.headers.add("Content-Type", "text/event-stream");
        // The empty middle piece checks that an empty write puts nothing on the wire. A zero-size
        // chunk would end the chunked body early.
        response.body = pieces({"data: one\n\n", "", "data: two\n\n"});
        co_return response;
    });
    router.add(HTTPMethod::GET, "/endless", [](HTTPRequest&) -> asio::awaitable<HTTPResponse> {
        HTTPResponse response;
        response.body = endlessStream();
        co_return response;
    });
    // The gate is captured as a shared_ptr, so the handler and the fixture see the same two flags.
    router.add(HTTPMethod::GET, "/slow", [gate](HTTPRequest&) -> asio::awaitable<HTTPResponse> {
        gate->entered = true;
        auto executor = co_await asio::this_coro::executor;
        asio::steady_timer pause(executor);
        // Waits on a 5 ms timer instead of blocking the thread, so the executor stays free for
        // other connections and for shutdown. After 2000 attempts it answers anyway.
        for (int attempt = 0; attempt < 2000 && !gate->released; ++attempt) {
            pause.expires_after(std::chrono::milliseconds(5));
            co_await pause.async_wait(asio::use_awaitable);
        }
        co_return plainTextResponse("slow");
    });
    return router.buildResponder();
}

class HTTPApplicationTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(server.start(), nullptr); }
    void TearDown() override { EXPECT_TRUE(server.stop()); }

    // Must stay declared above server, because members are initialized in declaration order and
    // server's initializer reads slowGate.
    std::shared_ptr<SlowRequestGate> slowGate = std::make_shared<SlowRequestGate>();
    HTTPTestServer server{sampleRoutes(slowGate)};
};

TEST_F(HTTPApplicationTest, RoutesByExactPathAndMethod) {
    struct Case {
        std::string method, target;
        int status;
        std::string reason, body;
    };
    // The cases show that the query string is ignored when matching, a trailing slash does not
    // match, and HEAD is not served by the GET route. Each answer's Content-Length equals its body
    // size, which is 0 for the 404s.
    std::vector<Case> cases{
        {"GET", "/hello", 200, "OK", "hello"},
        {"GET", "/hello?x=1", 200, "OK", "hello"},
        {"POST", "/echo", 200, "OK", "payload"},
        {"GET", "/missing", 404, "Not Found", ""},
        {"GET", "/hello/", 404, "Not Found", ""},
        {"HEAD", "/hello", 404, "Not Found", ""},
        {"PUT", "/hello", 404, "Not Found", ""},
        {"OPTIONS", "/hello", 404, "Not Found", ""},
    };
    HTTPTestClient client(server.port());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.method + " " + c.target);
        // Only POST carries a body ("payload"), so that "/echo" has something to return.
        auto response = client.request(rawRequest(c.method, c.target, {}, c.method == "POST" ? "payload" : ""));
        EXPECT_EQ(response.status, c.status);
        EXPECT_EQ(response.reason, c.reason);
        EXPECT_EQ(response.body, c.body);
        EXPECT_EQ(response.header("Content-Length"), std::to_string(c.body.size()));
    }
}

TEST_F(HTTPApplicationTest, EveryAnswerCarriesDateAndServer) {
    // Matches the fixed-length date format HTTP uses, for example "Sun, 06 Nov 1994 08:49:37 GMT".
    const std::regex imfFixdate(R"((Mon|Tue|Wed|Thu|Fri|Sat|Sun), \d\d (Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec) \d{4} \d\d:\d\d:\d\d GMT)");
    // Covers every answer path: a routed answer, a 404, an HTTPError, another exception, a
    // streamed body and an unparsable request.
    std::vector<std::string> requests{
        rawRequest("GET", "/hello"),   rawRequest("GET", "/missing"), rawRequest("GET", "/refused"),
        rawRequest("GET", "/broken"),  rawRequest("GET", "/stream"),  "GARBAGE\r\n\r\n",
    };
    for (const auto& raw : requests) {
        SCOPED_TRACE(raw);
        // A fresh client for each request, because the malformed request closes its connection.
        HTTPTestClient client(server.port());
        auto response = client.request(raw);
        // ASSERT rather than EXPECT, because the next line dereferences the header.
        ASSERT_EQ(response.count("Date"), 1);
        EXPECT_TRUE(std::regex_match(*response.header("Date"), imfFixdate)) << *response.header("Date");
        EXPECT_EQ(response.header("Server"), "brimlet-test-server");
        EXPECT_EQ(response.count("Server"), 1);
    }
}

TEST_F(HTTPApplicationTest, HTTPErrorIsAnsweredAsCompactJSON) {
    HTTPTestClient client(server.port());
    auto response = client.request(rawRequest("GET", "/refused"));
    EXPECT_EQ(response.status, 400);
    EXPECT_EQ(response.reason, "Bad Request");
    EXPECT_EQ(response.header("Content-Type"), "application/json; charset=utf-8");
    // The quotes from the error message come back escaped inside the JSON string.
    EXPECT_EQ(response.body, R"({"error":{"message":"Session \"x\" needs an id"}})");
    EXPECT_EQ(response.header("Content-Length"), std::to_string(response.body.size()));
}

TEST_F(HTTPApplicationTest, OtherFailureIsAnswered500WithEmptyBody) {
    HTTPTestClient client(server.port());
    auto response = client.request(rawRequest("GET", "/broken"));
    EXPECT_EQ(response.status, 500);
    EXPECT_EQ(response.reason, "Internal Server Error");
    EXPECT_EQ(response.header("Content-Length"), "0");
    EXPECT_FALSE(response.header("Content-Type"));
    EXPECT_EQ(response.body, "");
}

TEST_F(HTTPApplicationTest, KeepsTheConnectionForFurtherRequests) {
    HTTPTestClient client(server.port());
    EXPECT_EQ(client.request(rawRequest("GET", "/hello")).body, "hello");
    EXPECT_EQ(client.request(rawRequest("POST", "/echo", {}, "second")).body, "second");

    // Two requests sent at once are answered in order.
    client.send(rawRequest("POST", "/echo", {}, "third") + rawRequest("GET", "/missing"));
    EXPECT_EQ(client.readResponse().body, "third");
    EXPECT_EQ(client.readResponse().status, 404);
    // A kept-alive connection gets no Connection header at all.
    EXPECT_EQ(client.request(rawRequest("GET", "/hello")).header("Connection"), std::nullopt);
}

TEST_F(HTTPApplicationTest, ClosesAfterTheAnswerWhenTheClientAsks) {
    // An HTTP/1.0 request without keep-alive and an HTTP/1.1 request with "Connection: close" must
    // both get "Connection: close" and then see the server close.
    std::vector<std::string> requests{
        "GET /hello HTTP/1.0\r\nHost: localhost\r\n\r\n",
        rawRequest("GET", "/hello", {{"Connection", "close"}}),
    };
    for (const auto& raw : requests) {
        SCOPED_TRACE(raw);
        HTTPTestClient client(server.port());
        auto response = client.request(raw);
        EXPECT_EQ(response.body, "hello");
        EXPECT_EQ(response.header("Connection"), "close");
        EXPECT_TRUE(client.peerClosed());
    }
}

TEST_F(HTTPApplicationTest, CollectsWholeBodiesOfAnySize) {
    HTTPTestClient client(server.port());
    std::string chunked = "POST /echo HTTP/1.1\r\nHost: localhost\r\nTransfer-Encoding: chunked\r\n\r\n"
                          "5\r\nhello\r\n";
    // The chunked body is split over two sends, so the server must keep reading until the
    // terminating zero chunk.
    client.send(chunked);
    client.send("7\r\n, world\r\n0\r\n\r\n");
    EXPECT_EQ(client.readResponse().body, "hello, world");

    // The body is 3 MiB, with only the last byte changed, so truncation or a lost tail shows up in
    // the comparison.
    std::string large(3 * 1024 * 1024, 'x');
    large.back() = 'y';
    EXPECT_EQ(client.request(rawRequest("POST", "/echo", {}, large)).body, large);

    // With Expect: 100-continue, the server must send the interim 100 head before the client sends
    // the 4 body bytes.
    client.send("POST /echo HTTP/1.1\r\nHost: localhost\r\nContent-Length: 4\r\nExpect: 100-continue\r\n\r\n");
    auto interim = client.readHead();
    EXPECT_EQ(interim.status, 100);
    client.send("body");
    EXPECT_EQ(client.readResponse().body, "body");
}

TEST_F(HTTPApplicationTest, StreamsABodyAsChunks) {
    HTTPTestClient client(server.port());
    client.send(rawRequest("GET", "/stream"));
    auto head = client.readHead();
    EXPECT_EQ(head.status, 200);
    EXPECT_EQ(head.header("Content-Type"), "text/event-stream");
    EXPECT_EQ(head.header("Transfer-Encoding"), "chunked");
    EXPECT_FALSE(head.header("Content-Length"));
    EXPECT_EQ(client.readChunk(), "data: one\n\n");
    EXPECT_EQ(client.readChunk(), "data: two\n\n");  // the empty piece sent nothing
    // readChunk returns the empty string for the terminating zero-size chunk.
    EXPECT_EQ(client.readChunk(), "");
    // The connection serves on after the body ended.
    EXPECT_EQ(client.request(rawRequest("GET", "/hello")).body, "hello");
}

TEST_F(HTTPApplicationTest, AnswersMalformedRequests400AndCloses) {
    // The cases are a request line that does not parse, a request with both Content-Length and
    // Transfer-Encoding, and an invalid chunk size "zz". Each must get 400 and then see the
    // connection closed.
    std::vector<std::string> requests{
        "GARBAGE\r\n\r\n",
        "GET /hello HTTP/1.1\r\nHost: localhost\r\nContent-Length: 4\r\nTransfer-Encoding: chunked\r\n\r\n",
        "POST /echo HTTP/1.1\r\nHost: localhost\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\n",
    };
    for (const auto& raw : requests) {
        SCOPED_TRACE(raw);
        HTTPTestClient client(server.port());
        auto response = client.request(raw);
        EXPECT_EQ(response.status, 400);
        EXPECT_EQ(response.reason, "Bad Request");
        EXPECT_TRUE(client.peerClosed());
    }
}

TEST_F(HTTPApplicationTest, BindsEveryAddressOfTheHostAndFillsTheRemoteAddress) {
    auto addresses = resolvedAddresses("localhost");
    ASSERT_FALSE(addresses.empty());
    for (const auto& address : addresses) {
        SCOPED_TRACE(address);
        // Connects from each address that "localhost" resolves to. The "/peer" route echoes
        // remoteAddress, which must equal the address the client used.
        HTTPTestClient client(server.port(), address);
        EXPECT_EQ(client.request(rawRequest("GET", "/peer")).body, address);
    }
    EXPECT_EQ(server.application().boundPort(), server.port());
}

TEST_F(HTTPApplicationTest, GracefulShutdownFinishesRequestsInProgressAndClosesIdleConnections) {
    HTTPTestClient idle(server.port());
    EXPECT_EQ(idle.request(rawRequest("GET", "/hello")).status, 200);
    HTTPTestClient busy(server.port());
    busy.send(rawRequest("GET", "/slow"));
    ASSERT_TRUE(slowGate->waitUntilEntered());

    // An idle connection is closed right away, while the busy one keeps its in-flight request.
    server.application().requestGracefulShutdown();
    EXPECT_TRUE(idle.peerClosed());
    // Released only after the idle close is checked, so the "/slow" request is still in progress
    // when shutdown begins.
    slowGate->released = true;
    auto response = busy.readResponse();
    EXPECT_EQ(response.body, "slow");
    // The answer that finishes during shutdown carries "Connection: close".
    EXPECT_EQ(response.header("Connection"), "close");
    EXPECT_TRUE(busy.peerClosed());
    EXPECT_TRUE(server.stop());
    // After stop nothing listens on the port, so the client constructor throws.
    EXPECT_THROW(HTTPTestClient(server.port()), std::runtime_error);
}

TEST_F(HTTPApplicationTest, GracefulShutdownEndsRunDespiteAnEndlessStream) {
    HTTPTestClient client(server.port());
    client.send(rawRequest("GET", "/endless"));
    EXPECT_EQ(client.readHead().status, 200);
    EXPECT_EQ(client.readChunk(), "first");

    // stop must return even though the handler's body never finishes by itself.
    EXPECT_TRUE(server.stop());
    EXPECT_TRUE(client.peerClosed());
}

TEST(HTTPApplication, StreamedBodyWriteThrowsOnceTheClientLeft) {
    auto outcome = std::make_shared<std::promise<std::string>>();
    HTTPRouter router;
    router.add(HTTPMethod::GET, "/feed", [outcome](HTTPRequest&) -> asio::awaitable<HTTPResponse> {
        HTTPResponse response;
        response.body = [outcome](HTTPResponseBodyWriter& writer) -> asio::awaitable<void> {
            try {
                // 10000 writes of 64 KiB come to about 640 MB. Socket buffers cannot hold that
                // much, so the writes must eventually fail once the client has gone.
                const std::string piece(64 * 1024, 'x');
                for (int i = 0; i < 10000; ++i) co_await writer.write(piece);
                outcome->set_value("every write succeeded");
            } catch (const std::exception&) {
                outcome->set_value("write threw");
            }
        };
        co_return response;
    });
    HTTPTestServer server(router.buildResponder());
    ASSERT_EQ(server.start(), nullptr);
    {
        HTTPTestClient client(server.port());
        client.send(rawRequest("GET", "/feed"));
        EXPECT_EQ(client.readHead().status, 200);
    }
    auto result = outcome->get_future();
    // Waits at most HTTPTestServer::patience for the body to report how it ended.
    ASSERT_EQ(result.wait_for(HTTPTestServer::patience), std::future_status::ready);
    EXPECT_EQ(result.get(), "write threw");
    EXPECT_TRUE(server.stop());
}

TEST(HTTPApplication, WorkOfAClientThatLeftBeforeItStartedIsNeverStarted) {
    // One worker, kept busy until the first client has gone.
    asio::thread_pool worker(1);
    std::promise<void> release;
    auto released = release.get_future().share();
    // The pool's single thread is blocked until release, so any job posted after this one waits
    // behind it.
    asio::post(worker, [released] { released.wait(); });
    auto runs = std::make_shared<std::atomic<int>>(0);
    HTTPRouter router;
    router.add(HTTPMethod::POST, "/work", [&worker, runs](HTTPRequest&) -> asio::awaitable<HTTPResponse> {
        auto job = [runs] { return ++*runs; };
        int count = co_await callOnWorker<int>(worker.get_executor(), job);
        co_return plainTextResponse(std::to_string(count));
    });
    HTTPTestServer server(router.buildResponder());
    ASSERT_EQ(server.start(), nullptr);
    {
        HTTPTestClient leaving(server.port());
        leaving.send(rawRequest("POST", "/work", {}, "first"));
        // After the client finishes sending, the server must notice the departure and close the
        // connection while the job is still queued.
        leaving.finishSending();
        // The server notices at once, without waiting for the work.
        EXPECT_TRUE(leaving.peerClosed());
    }
    release.set_value();
    HTTPTestClient staying(server.port());
    // The body "1" shows that the departed client's job never ran, and only the second one did.
    EXPECT_EQ(staying.request(rawRequest("POST", "/work", {}, "second")).body, "1");
    EXPECT_EQ(runs->load(), 1);
    EXPECT_TRUE(server.stop());
}

TEST(HTTPApplication, FailsToRunWhenThePortIsTaken) {
    asio::io_context context;
    HTTPTestServer server(sampleRoutes());
    asio::ip::tcp::acceptor holder(context, asio::ip::tcp::endpoint(asio::ip::make_address("127.0.0.1"), server.port()));

    auto failure = server.start();
    ASSERT_NE(failure, nullptr);
    EXPECT_FALSE(server.wasRunning());
    try {
        std::rethrow_exception(failure);
    } catch (const std::system_error& error) {
        EXPECT_EQ(error.code(), asio::error::address_in_use);
        // The message names the address, the port and the system error text.
        EXPECT_EQ(std::string(error.what()),
                  "Could not bind 127.0.0.1:" + std::to_string(server.port()) + ": Address already in use");
    }
}

TEST(HTTPApplication, FailsToRunWithAPortOutsideTheRange) {
    // Each value is outside 1 to 65535, including 0.
    for (long port : {0L, -1L, 65536L, 100000L}) {
        SCOPED_TRACE(port);
        // The configuration callback replaces the port that the test server would otherwise use.
        HTTPTestServer server(sampleRoutes(), [port](HTTPApplication::Configuration& configuration) {
            configuration.port = port;
        });
        auto failure = server.start();
        ASSERT_NE(failure, nullptr);
        EXPECT_FALSE(server.wasRunning());
        try {
            std::rethrow_exception(failure);
        } catch (const std::invalid_argument& error) {
            EXPECT_EQ(std::string(error.what()), "Port " + std::to_string(port) + " is outside 1...65535");
        }
    }
}

TEST(HTTPApplication, RefusesForeignHostsThroughTheLoopbackGuard) {
    HTTPRouter router;
    router.addMiddleware(makeLoopbackGuardMiddleware());
    router.add(HTTPMethod::GET, "/hello", [](HTTPRequest&) -> asio::awaitable<HTTPResponse> {
        co_return plainTextResponse("hello");
    });
    HTTPTestServer server(router.buildResponder());
    ASSERT_EQ(server.start(), nullptr);
    HTTPTestClient client(server.port());
    std::string localHost = "127.0.0.1:" + std::to_string(server.port());
    // A Host header naming loopback with the server's port is let through.
    EXPECT_EQ(client.request(rawRequest("GET", "/hello", {{"Host", localHost}})).status, 200);
    // A foreign host name is refused with 403 before the route runs.
    auto refused = client.request(rawRequest("GET", "/hello", {{"Host", "attacker.example:" + std::to_string(server.port())}}));
    EXPECT_EQ(refused.status, 403);
    EXPECT_EQ(refused.body, R"({"error":{"message":"Forbidden"}})");
    // The Server header is still added to an answer that the middleware refused.
    EXPECT_EQ(refused.header("Server"), "brimlet-test-server");
    EXPECT_TRUE(server.stop());
}

}  // namespace
}  // namespace brimlet::testing
