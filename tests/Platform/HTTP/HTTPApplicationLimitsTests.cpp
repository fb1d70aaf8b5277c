#include <gtest/gtest.h>

#include <atomic>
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

// An answer larger than what the kernel's buffers of a connection take.
constexpr std::size_t largeAnswerSize = 16 * 1024 * 1024;

// An answer that the kernel's buffers of a connection take whole, its client
// reading nothing, but that a client's receive buffer alone does not.
constexpr std::size_t mediumAnswerSize = 256 * 1024;

// What "/flood" saw (when its last piece was taken and when a write failed),
// whether "/hold" and "/wait" may end, and how many "/medium" answers were made.
struct RouteRecord {
    std::mutex mutex;
    std::chrono::steady_clock::time_point lastWritten, failed;
    std::atomic<bool> holdReleased{false};
    std::atomic<int> mediumAnswers{0};
};

asio::awaitable<void> pause(std::chrono::milliseconds duration) {
    auto executor = co_await asio::this_coro::executor;
    asio::steady_timer timer(executor, duration);
    co_await timer.async_wait(asio::use_awaitable);
}

// "/hello", "/echo" (the body back), "/drip": a streamed body of two pieces
// 600 ms apart, "/hold": one piece, then another once `record` releases it
// (10 s at most), "/wait": "waited" once `record` releases it (10 s at most),
// "/large" (GET or POST): a body of `largeAnswerSize`, "/medium": a body of
// `mediumAnswerSize`, counted in `record`, and "/flood": a streamed body that
// writes until a write fails, noting the times in `record`.
HTTPHandler routes(std::shared_ptr<RouteRecord> record = std::make_shared<RouteRecord>()) {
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
    router.add(HTTPMethod::GET, "/hold", [record](HTTPRequest&) -> asio::awaitable<HTTPResponse> {
        HTTPResponse response;
        response.body = [record](HTTPResponseBodyWriter& writer) -> asio::awaitable<void> {
            co_await writer.write("held");
            for (int i = 0; i < 500 && !record->holdReleased; ++i) co_await pause(20ms);
            co_await writer.write("done");
        };
        co_return response;
    });
    router.add(HTTPMethod::GET, "/wait", [record](HTTPRequest&) -> asio::awaitable<HTTPResponse> {
        for (int i = 0; i < 500 && !record->holdReleased; ++i) co_await pause(20ms);
        co_return textResponse("waited");
    });
    router.add(HTTPMethod::GET, "/medium", [record](HTTPRequest&) -> asio::awaitable<HTTPResponse> {
        ++record->mediumAnswers;
        co_return textResponse(std::string(mediumAnswerSize, 'm'));
    });
    for (auto method : {HTTPMethod::GET, HTTPMethod::POST}) {
        router.add(method, "/large", [](HTTPRequest&) -> asio::awaitable<HTTPResponse> {
            co_return textResponse(std::string(largeAnswerSize, 'a'));
        });
    }
    router.add(HTTPMethod::GET, "/flood", [record](HTTPRequest&) -> asio::awaitable<HTTPResponse> {
        HTTPResponse response;
        response.body = [record](HTTPResponseBodyWriter& writer) -> asio::awaitable<void> {
            const std::string piece(64 * 1024, 'f');
            for (;;) {
                try {
                    co_await writer.write(piece);
                } catch (const std::exception&) {
                    std::lock_guard lock(record->mutex);
                    record->failed = std::chrono::steady_clock::now();
                    co_return;
                }
                std::lock_guard lock(record->mutex);
                record->lastWritten = std::chrono::steady_clock::now();
            }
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

// Head, body, idle and write timeouts of 300 ms; each check waits a few
// times that.
class HTTPApplicationTimeoutTest : public ::testing::Test {
protected:
    static constexpr auto timeout = 300ms;

    void SetUp() override { ASSERT_EQ(server.start(), nullptr); }
    void TearDown() override { EXPECT_TRUE(server.stop()); }

    std::shared_ptr<RouteRecord> flood = std::make_shared<RouteRecord>();
    HTTPTestServer server{routes(flood), [](HTTPApplication::Configuration& configuration) {
                              configuration.headTimeout = timeout;
                              configuration.bodyTimeout = timeout;
                              configuration.idleTimeout = timeout;
                              configuration.writeTimeout = timeout;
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

// The one network thread is held (as a large body's parse or a loaded machine
// holds it) past the head and body deadlines of connections whose clients had
// sent their whole requests in time: once the thread is back each is answered,
// none closed for the thread's own delay. A client whose head was incomplete
// by then is still closed. The thread is held until the deadlines have passed
// by the clock: that passing is the scene.
TEST(HTTPApplicationTimeouts, JudgesARequestByWhatItsClientHadSentNotByWhenItsThreadReadIt) {
    constexpr auto timeout = 300ms;
    auto entered = std::make_shared<std::atomic<bool>>(false);
    auto releaseAt = std::make_shared<std::atomic<std::chrono::steady_clock::time_point>>(
        std::chrono::steady_clock::time_point::max());
    HTTPRouter router;
    router.add(HTTPMethod::GET, "/hello", [](HTTPRequest&) -> asio::awaitable<HTTPResponse> {
        co_return textResponse("hello");
    });
    router.add(HTTPMethod::POST, "/echo", [](HTTPRequest& request) -> asio::awaitable<HTTPResponse> {
        co_return textResponse(request.body);
    });
    router.add(HTTPMethod::GET, "/busy", [entered, releaseAt](HTTPRequest&) -> asio::awaitable<HTTPResponse> {
        *entered = true;
        while (std::chrono::steady_clock::now() < releaseAt->load()) std::this_thread::sleep_for(5ms);
        co_return textResponse("done");
    });
    HTTPTestServer server(router.buildResponder(), [timeout](HTTPApplication::Configuration& configuration) {
        configuration.networkThreads = 1;
        configuration.headTimeout = timeout;
        configuration.bodyTimeout = timeout;
    });
    ASSERT_EQ(server.start(), nullptr);

    // Its head read (the server asked for the body), its body to come.
    HTTPTestClient continued(server.port());
    continued.send("POST /echo HTTP/1.1\r\nHost: localhost\r\nContent-Length: 4\r\nExpect: 100-continue\r\n\r\n");
    EXPECT_EQ(continued.readHead().status, 100);
    HTTPTestClient busy(server.port());
    busy.send(rawRequest("GET", "/busy"));
    const auto patience = std::chrono::steady_clock::now() + HTTPTestServer::patience;
    while (!*entered && std::chrono::steady_clock::now() < patience) std::this_thread::sleep_for(5ms);
    ASSERT_TRUE(*entered);

    HTTPTestClient whole(server.port());
    whole.send(rawRequest("GET", "/hello"));
    continued.send("body");
    HTTPTestClient partial(server.port());
    partial.send("GET /hello HTTP/1.1\r\nHost: local");
    releaseAt->store(std::chrono::steady_clock::now() + 3 * timeout);

    auto answer = [](HTTPTestClient& client) {
        try {
            return client.readResponse().body;
        } catch (const std::runtime_error& error) {
            return std::string(error.what());
        }
    };
    EXPECT_EQ(answer(busy), "done");
    EXPECT_EQ(answer(whole), "hello");
    EXPECT_EQ(answer(continued), "body");
    EXPECT_TRUE(partial.peerClosed());
    EXPECT_TRUE(server.stop());
}

// A client that asks and then reads nothing: its connection is closed once
// the answer's write has made no progress for the write timeout, whether the
// answer is one buffer or a stream (as an event stream is), and others are
// served meanwhile.
TEST_F(HTTPApplicationTimeoutTest, ClosesAConnectionWhoseClientDoesNotReadItsAnswer) {
    const std::vector<std::string> requests{rawRequest("GET", "/large"),
                                            rawRequest("POST", "/large", {}, std::string(4096, 'b'))};
    for (const auto& raw : requests) {
        SCOPED_TRACE(raw.substr(0, raw.find('\r')));
        HTTPTestClient client(server.port());
        client.send(raw);
        std::this_thread::sleep_for(5 * timeout);
        expectServesOthers(server);
        // What the server had handed to the kernel, then the end: the answer
        // is cut short.
        EXPECT_THROW(client.readResponse(), std::runtime_error);
    }

    HTTPTestClient client(server.port());
    const auto asked = std::chrono::steady_clock::now();
    client.send(rawRequest("GET", "/flood"));
    std::chrono::steady_clock::time_point lastWritten, failed;
    for (int i = 0; i < 100 && failed == decltype(failed){}; ++i) {
        std::this_thread::sleep_for(100ms);
        std::lock_guard lock(flood->mutex);
        lastWritten = flood->lastWritten;
        failed = flood->failed;
    }
    ASSERT_NE(failed, decltype(failed){}) << "the stream is still written 10 s after its client stopped reading";
    using std::chrono::duration_cast, std::chrono::milliseconds;
    EXPECT_GE(failed - std::max(lastWritten, asked), timeout);
    EXPECT_LE(failed - asked, 10 * timeout) << duration_cast<milliseconds>(failed - asked).count() << " ms";
}

// The write timeout bounds a stall, not the whole answer: a client that reads
// a large answer slowly, a piece now and then, gets all of it, however small
// its pieces (taking a few kilobytes frees too little of the kernel's buffer
// for the socket to turn writable). What the server sees of it is what the
// client's system acknowledges, and from a full receive buffer that system
// acknowledges only once its program has freed room for a segment or more,
// up to a sixteenth of the buffer, which it sizes by itself up to megabytes
// (tcp_rmem). So each client here sets its receive buffer's size, and what it
// takes within a fraction of the timeout is acknowledged whatever the
// machine's defaults. Each reads so for longer than the timeout, then takes
// the rest at once.
TEST(HTTPApplicationWriteTimeout, GivesALargeAnswerToAClientThatReadsSlowlyButOn) {
    constexpr auto timeout = 2000ms;
    constexpr int receiveBuffer = 32 * 1024;
    HTTPTestServer server(routes(), [timeout](HTTPApplication::Configuration& configuration) {
        configuration.writeTimeout = timeout;
    });
    ASSERT_EQ(server.start(), nullptr);
    struct Case {
        const char* name;
        std::size_t piece;
        std::chrono::milliseconds pause;
    };
    const Case cases[] = {
        {"a mebibyte every quarter of the timeout", 1024 * 1024, timeout / 4},
        {"16 KiB every 100 ms", 16 * 1024, 100ms},
        {"300 KiB after pauses of half the timeout", 300 * 1024, timeout / 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        HTTPTestClient client(server.port(), "127.0.0.1", receiveBuffer);
        client.send(rawRequest("GET", "/large"));
        auto head = client.readHead();
        ASSERT_EQ(head.header("Content-Length"), std::to_string(largeAnswerSize));
        const auto started = std::chrono::steady_clock::now();
        std::size_t received = 0;
        try {
            while (std::chrono::steady_clock::now() - started < timeout + timeout / 2) {
                std::this_thread::sleep_for(c.pause);
                received += client.readBytes(c.piece).size();
            }
            EXPECT_EQ(client.readBytes(largeAnswerSize - received).size(), largeAnswerSize - received);
            EXPECT_EQ(client.request(rawRequest("GET", "/hello")).body, "hello");
        } catch (const std::runtime_error& error) {
            ADD_FAILURE() << "cut after " << received << " bytes taken: " << error.what();
        }
    }
    EXPECT_TRUE(server.stop());
}

TEST_F(HTTPApplicationTimeoutTest, KeepsAConnectionWhoseAnswerIsStillStreaming) {
    HTTPTestClient client(server.port());
    auto response = client.request(rawRequest("GET", "/drip"));
    EXPECT_EQ(response.status, 200);
    EXPECT_EQ(response.body, "onetwo");
}

// While an answer is made, the server keeps only a little of what its client
// sends ahead: the rest waits in the kernel, so the client cannot push a
// whole pipelined request at the size limit (16 MiB) however long it tries.
// Once the answer is written, the pipelined request is read and answered.
TEST(HTTPApplicationReadAhead, LeavesWhatAClientSendsAheadInTheKernelAndServesItLater) {
    auto record = std::make_shared<RouteRecord>();
    HTTPTestServer server(routes(record));
    ASSERT_EQ(server.start(), nullptr);
    HTTPTestClient client(server.port());
    client.send(rawRequest("GET", "/wait"));
    const std::string body(16 * 1024 * 1024 - 1024, 'x');
    const std::string pipelined = rawRequest("POST", "/echo", {}, body);
    std::size_t sent = client.sendWhileTaken(pipelined, 300ms);
    // The kernel's buffers of both ends take a few megabytes.
    EXPECT_LT(sent, 10u * 1024 * 1024);
    record->holdReleased = true;
    EXPECT_EQ(client.readResponse().body, "waited");
    client.send(std::string_view(pipelined).substr(sent));
    auto echoed = client.readResponse();
    EXPECT_EQ(echoed.status, 200);
    EXPECT_EQ(echoed.body.size(), body.size());
    EXPECT_TRUE(server.stop());
}

// A stream may never end, so what its client sends behind it is read and
// dropped: a client that sent a mebibyte and then ended its sending side is
// seen to leave at once, not when the stream ends (10 s here), and the
// connection ends with the stream.
TEST(HTTPApplicationReadAhead, SeesTheEndOfAStreamsClientBehindWhatItSentAhead) {
    auto record = std::make_shared<RouteRecord>();
    HTTPTestServer server(routes(record));
    ASSERT_EQ(server.start(), nullptr);
    HTTPTestClient leaving(server.port());
    leaving.send(rawRequest("GET", "/hold"));
    ASSERT_EQ(leaving.readHead().status, 200);
    ASSERT_EQ(leaving.readChunk(), "held");
    const std::string ahead(1024 * 1024, 'x');
    EXPECT_EQ(leaving.sendWhileTaken(ahead, 2000ms), ahead.size());
    leaving.finishSending();
    EXPECT_TRUE(leaving.peerClosesWithin(5000ms));

    HTTPTestClient staying(server.port());
    staying.send(rawRequest("GET", "/hold"));
    ASSERT_EQ(staying.readHead().status, 200);
    ASSERT_EQ(staying.readChunk(), "held");
    staying.send(rawRequest("GET", "/hello") + std::string(64 * 1024, 'x'));
    record->holdReleased = true;
    EXPECT_EQ(staying.readChunk(), "done");
    EXPECT_EQ(staying.readChunk(), "");
    EXPECT_TRUE(staying.peerClosed());
    EXPECT_TRUE(server.stop());
}

// Answers made and not yet taken may hold 16 KiB in all here. A client
// pipelining three answers that each pass it, and reading nothing, gets its
// first made and written; then no request is run, neither its next one nor a
// newcomer's first. Once the client reads, it gets all three, the newcomer
// its own, and what they held is given back. The client's receive buffer is
// set smaller than an answer: one the system sizes by itself may take an
// answer whole (with 1 MiB defaults), and an answer in it is taken.
TEST(HTTPApplicationAnswerBudget, RunsNoRequestWhileAnswersNotTakenPassTheBudget) {
    auto record = std::make_shared<RouteRecord>();
    HTTPTestServer server(routes(record), [](HTTPApplication::Configuration& configuration) {
        configuration.answerBudget = 16 * 1024;
        configuration.writeTimeout = 5000ms;
    });
    ASSERT_EQ(server.start(), nullptr);
    HTTPTestClient client(server.port(), "127.0.0.1", 32 * 1024);
    const std::string medium = rawRequest("GET", "/medium");
    client.send(medium + medium + medium);
    std::this_thread::sleep_for(1000ms);
    EXPECT_EQ(record->mediumAnswers, 1);
    EXPECT_GT(server.application().answersHeld(), 16u * 1024);
    HTTPTestClient newcomer(server.port());
    newcomer.send(medium);
    std::this_thread::sleep_for(500ms);
    EXPECT_EQ(record->mediumAnswers, 1);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(client.readResponse().body.size(), mediumAnswerSize);
    EXPECT_EQ(newcomer.readResponse().body.size(), mediumAnswerSize);
    EXPECT_EQ(record->mediumAnswers, 4);
    for (int i = 0; i < 300 && server.application().answersHeld() > 0; ++i) std::this_thread::sleep_for(10ms);
    EXPECT_EQ(server.application().answersHeld(), 0u);
    EXPECT_TRUE(server.stop());
}

// A shared budget of 200 KiB for the bytes of requests in progress; a body
// may have up to 160 KiB and take 1.5 s; an answer's write may stall 300 ms.
class HTTPApplicationInputBudgetTest : public ::testing::Test {
protected:
    static constexpr std::size_t budget = 200 * 1024;
    static constexpr std::size_t bodyLimit = 160 * 1024;
    static constexpr auto timeout = 300ms;

    void SetUp() override { ASSERT_EQ(server.start(), nullptr); }
    void TearDown() override { EXPECT_TRUE(server.stop()); }

    // A POST head announcing `length` bytes of body.
    static std::string postHead(std::size_t length) {
        return "POST /echo HTTP/1.1\r\nHost: localhost\r\nContent-Length: " + std::to_string(length) + "\r\n\r\n";
    }
    // A GET whose head takes `size` bytes.
    static std::string getOfSize(std::size_t size) {
        std::string raw = rawRequest("GET", "/hello", {{"X-Pad", ""}});
        return raw.insert(raw.find("X-Pad: ") + 7, size - raw.size(), 'p');
    }
    // True once what requests hold meets `condition`, looked at for up to 5 s.
    bool heldSoon(const std::function<bool(std::size_t)>& condition) {
        for (int i = 0; i < 500 && !condition(server.application().inputHeld()); ++i) std::this_thread::sleep_for(10ms);
        return condition(server.application().inputHeld());
    }
    bool holdsAtLeast(std::size_t bytes) {
        return heldSoon([bytes](std::size_t held) { return held >= bytes; });
    }
    // True once no request holds anything. A request's bytes are given back
    // once its answer's write has completed, which its client may read before
    // that: a scene that counts what others hold starts from nothing. The
    // deadline only bounds a hang.
    bool holdsNothing() {
        for (int i = 0; i < 3000 && server.application().inputHeld() > 0; ++i) std::this_thread::sleep_for(10ms);
        return server.application().inputHeld() == 0;
    }
    // True once a body at the limit is served: nothing is held any more. What
    // a connection held is given back once it has ended, so this waits a little.
    bool servesABodyAtTheLimit() {
        for (int i = 0; i < 100; ++i) {
            HTTPTestClient client(server.port());
            if (client.request(rawRequest("POST", "/echo", {}, std::string(bodyLimit, 'l'))).status == 200) return true;
            std::this_thread::sleep_for(50ms);
        }
        return false;
    }

    HTTPTestServer server{routes(), [](HTTPApplication::Configuration& configuration) {
                              configuration.inputBudget = budget;
                              configuration.limits.maximumBodySize = bodyLimit;
                              configuration.bodyTimeout = 1500ms;
                              configuration.writeTimeout = timeout;
                          }};
};

// Bodies still arriving count as they arrive: with 150 KiB of one held, a
// newcomer whose head would pass the budget is answered 503 and closed, one
// that fits is served, and the held body is answered once it is complete.
TEST_F(HTTPApplicationInputBudgetTest, RefusesANewcomerWhoseBytesWouldPassWhatRequestsHold) {
    HTTPTestClient holder(server.port());
    holder.send(postHead(bodyLimit) + std::string(150 * 1024, 'h'));
    ASSERT_TRUE(holdsAtLeast(150 * 1024));
    HTTPTestClient newcomer(server.port());
    auto response = newcomer.request(getOfSize(60 * 1024));
    EXPECT_EQ(response.status, 503);
    EXPECT_EQ(response.body, R"({"error":{"message":"Too much request data in progress"}})");
    EXPECT_EQ(response.header("Connection"), "close");
    EXPECT_TRUE(newcomer.peerClosed());
    // What the refused head had taken is held until its connection is gone.
    EXPECT_TRUE(heldSoon([](std::size_t held) { return held < 151 * 1024; }));
    HTTPTestClient small(server.port());
    EXPECT_EQ(small.request(rawRequest("GET", "/hello")).body, "hello");
    holder.send(std::string(bodyLimit - 150 * 1024, 'h'));
    EXPECT_EQ(holder.readResponse().body.size(), bodyLimit);
    EXPECT_TRUE(servesABodyAtTheLimit());
}

// However a request ends, what it held is given back: after each way out (its
// client still there) a body at the limit, which fits only when at most 40 KiB
// are held, is served.
TEST_F(HTTPApplicationInputBudgetTest, GivesBackWhatARequestHeldOnEveryWayOut) {
    const std::string part(100 * 1024, 'w');
    struct Case {
        const char* name;
        std::function<void(HTTPTestClient&)> run;
    };
    const std::vector<Case> cases{
        {"answered", [&](HTTPTestClient& client) { EXPECT_EQ(client.request(rawRequest("POST", "/echo", {}, part)).status, 200); }},
        {"refused 413 as its chunked body crosses the limit",
         [&](HTTPTestClient& client) {
             std::string chunk = "19000\r\n" + part + "\r\n";
             client.send("POST /echo HTTP/1.1\r\nHost: localhost\r\nTransfer-Encoding: chunked\r\n\r\n" + chunk + chunk);
             EXPECT_EQ(client.readResponse().status, 413);
         }},
        {"left inside its body",
         [&](HTTPTestClient& client) {
             client.send(postHead(bodyLimit) + part);
             EXPECT_TRUE(holdsAtLeast(part.size()));
             client.leaveWithReset();
         }},
        {"closed at the body deadline",
         [&](HTTPTestClient& client) {
             client.send(postHead(bodyLimit) + part);
             EXPECT_TRUE(client.peerClosed());
         }},
        {"closed at the write deadline, its answer unread",
         [&](HTTPTestClient& client) {
             client.send(rawRequest("POST", "/large", {}, part));
             std::this_thread::sleep_for(5 * timeout);
         }},
        {"refused 503 beside another body",
         [&](HTTPTestClient&) {
             // The other body is closed at its deadline, 1.5 s after it began, and
             // then gives back what it held: an attempt that a busy machine slowed
             // past that proves nothing, and is made again.
             int status = 0;
             for (int attempt = 0; attempt < 5 && status != 503; ++attempt) {
                 ASSERT_TRUE(holdsNothing());
                 const auto began = std::chrono::steady_clock::now();
                 HTTPTestClient other(server.port());
                 other.send(postHead(bodyLimit) + part);
                 EXPECT_TRUE(holdsAtLeast(part.size()));
                 HTTPTestClient refused(server.port());
                 refused.send(postHead(bodyLimit) + part + part.substr(0, 60 * 1024));
                 status = refused.readResponse().status;
                 if (std::chrono::steady_clock::now() - began < 1200ms) break;
             }
             EXPECT_EQ(status, 503);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(holdsNothing());
        HTTPTestClient client(server.port());
        c.run(client);
        EXPECT_TRUE(servesABodyAtTheLimit());
    }
}

}  // namespace
}  // namespace brimlet::testing
