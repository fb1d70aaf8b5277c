/*
 * Drives the MCP HTTP transport's request handlers through an asynchronous test runner. Most tests
 * call handlePostRequest, handleGetRequest and handleDeleteRequest directly, and a few connect the
 * transport to a free loopback port and send raw HTTP. The fixture pairs the transport with a
 * queue that records each message handed to the protocol handler, and a one-shot whose value
 * becomes the handler's answer, so a test can hold a request in progress. Sessions are opened by
 * initialize and named by the Mcp-Session-Id header. Tests cover message classification, session
 * endings (delete, idle time, least-recently-used eviction), event stream limits, parse limits and
 * disconnecting with requests still running.
 */
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <asio/steady_timer.hpp>
#include <asio/this_coro.hpp>

#include <atomic>
#include <chrono>
#include <future>
#include <set>
#include <thread>

#include "Platform/Concurrency/AsyncQueue.h"
#include "Platform/Concurrency/OneShot.h"
#include "Platform/HTTP/HTTPError.h"
#include "Platform/HTTP/HTTPTestClient.h"
#include "Platform/MCP/JSONRPCError.h"
#include "Services/HTTPServerTransport.h"
#include "Services/TransportError.h"
#include "support/AsyncTestRunner.h"
#include "support/FreeLoopbackPort.h"
#include "support/TestLogging.h"

namespace brimlet {
namespace {

// Every request is a POST to /mcp with a fixed Host. The session header is added only when given,
// and in lower case, while tests read it back from responses as Mcp-Session-Id.
HTTPRequest post(const std::string& body, std::optional<std::string> sessionId = std::nullopt) {
    HTTPRequest request;
    request.method = HTTPMethod::POST;
    request.methodText = "POST";
    request.target = request.path = "/mcp";
    request.headers.add("Host", "localhost:8086");
    if (sessionId) request.headers.add("mcp-session-id", *sessionId);
    request.body = body;
    return request;
}

HTTPRequest withSession(HTTPMethod method, std::optional<std::string> sessionId) {
    // Reuses post with an empty body and swaps only the method field, keeping the path, Host and
    // session header.
    HTTPRequest request = post("", sessionId);
    request.method = method;
    return request;
}

// std::get throws std::bad_variant_access when the body is not text, as for a stream or an empty
// DELETE answer.
const std::string& bodyOf(const HTTPResponse& response) { return std::get<std::string>(response.body); }

class HTTPServerTransportTests : public ::testing::Test {
protected:
    HTTPResponse handle(HTTPMethod method, HTTPRequest request) {
        // The request is captured by value and the lambda is mutable, so the coroutine owns its
        // copy for as long as it runs; runner.run hands back the response once it is ready.
        auto work = [this, method, request]() mutable -> asio::awaitable<HTTPResponse> {
            switch (method) {
            case HTTPMethod::GET: co_return co_await transport->handleGetRequest(request);
            case HTTPMethod::DELETE: co_return co_await transport->handleDeleteRequest(request);
            default: co_return co_await transport->handlePostRequest(request);
            }
        };
        return runner.run(std::move(work));
    }

    // The HTTP status a handler throws, 0 when it answers. The error is caught
    // where it is thrown, on the runner's thread.
    int thrownStatus(HTTPMethod method, HTTPRequest request, std::string* message = nullptr) {
        // Only HTTPError becomes a status pair; any other exception passes out through runner.run.
        auto work = [this, method, request]() mutable -> asio::awaitable<std::pair<int, std::string>> {
            try {
                switch (method) {
                case HTTPMethod::GET: co_await transport->handleGetRequest(request); break;
                case HTTPMethod::DELETE: co_await transport->handleDeleteRequest(request); break;
                default: co_await transport->handlePostRequest(request); break;
                }
            } catch (const HTTPError& error) {
                co_return std::pair<int, std::string>{error.status(), error.message()};
            }
            co_return std::pair<int, std::string>{0, ""};
        };
        auto [status, text] = runner.run(std::move(work));
        if (message) *message = text;
        return status;
    }

    std::string openSession() {
        // initialize without a session header opens a new session, and its id is read from the
        // response header, which is assumed to be there.
        auto response = handle(HTTPMethod::POST, post(R"({"jsonrpc":"2.0","id":1,"method":"initialize","params":{}})"));
        return *response.headers.first("Mcp-Session-Id");
    }

    // Posts a request in the session from the main executor: its answer's
    // status, or 0 when it fails with connectionClosed.
    std::future<int> postInBackground(const std::string& body, const std::string& sessionId) {
        // Spawned on the main executor with a future, so the test can keep driving the transport
        // while this request waits in the handler. Any other TransportError gives -1, and other
        // exceptions reach the future.
        auto send = [this, body, sessionId]() -> asio::awaitable<int> {
            HTTPRequest request = post(body, sessionId);
            try {
                HTTPResponse response = co_await transport->handlePostRequest(request);
                co_return response.status;
            } catch (const TransportError& error) {
                co_return error.kind() == TransportError::Kind::connectionClosed ? 0 : -1;
            }
        };
        return asio::co_spawn(runner.mainExecutor(), std::move(send), asio::use_future);
    }

    // Stands in for the protocol server: records every message it is handed
    // and answers a request once the test releases it.
    void attachHandler() {
        // Copies of the shared pointers are captured so the handler keeps the queue and one-shot
        // alive even after a test reassigns the fixture fields.
        auto received = handled;
        auto release = released;
        transport->setMessageHandler([received, release](nlohmann::json message) -> asio::awaitable<std::string> {
            received->push(message.dump());
            // A message without an id, such as a notification, gets an empty answer at once; any
            // other message waits until the test resolves released.
            if (!message.contains("id")) co_return std::string();
            co_return co_await release->wait();
        });
    }

    testing::AsyncTestRunner runner;
    // Port 8086 serves only tests that never call connect; tests that need the network replace the
    // transport with one on a free port.
    std::shared_ptr<HTTPServerTransport> transport = HTTPServerTransport::make(runner.networkExecutor(), 8086, "/mcp");
    std::shared_ptr<AsyncQueue<std::string>> handled = AsyncQueue<std::string>::make(runner.networkExecutor());
    // Resolved by a test to answer the request it holds; the disconnect test makes a new one each
    // round.
    std::shared_ptr<OneShot<std::string>> released = OneShot<std::string>::make(runner.networkExecutor());
};

TEST_F(HTTPServerTransportTests, ClassifiesRequestsAndResponses) {
    // parseRequest reads the method, the id and whether the message is a notification. Only a
    // missing id makes a notification, not an explicit null one, and a batch array yields none of
    // the three.
    auto request = HTTPServerTransport::parseRequest(R"({"jsonrpc":"2.0","id":"7","method":"tools/list"})");
    EXPECT_EQ(request.method, "tools/list");
    EXPECT_EQ(request.id->printed(), "7");
    EXPECT_FALSE(request.isNotification);
    EXPECT_TRUE(HTTPServerTransport::parseRequest(R"({"method":"notifications/initialized"})").isNotification);
    EXPECT_FALSE(HTTPServerTransport::parseRequest(R"({"id":null,"method":"x"})").isNotification);
    auto batch = HTTPServerTransport::parseRequest(R"([{"id":1,"method":"ping"}])");
    EXPECT_FALSE(batch.method || batch.id || batch.isNotification);

    struct Case {
        const char* message;
        bool isResponse;
        bool hasId;
    };
    const Case cases[] = {
        {R"({"id":1,"result":null})", true, true},       {R"({"id":1,"error":{"code":1}})", true, true},
        {R"({"id":1,"method":"sampling"})", false, true}, {R"({"method":"notifications/x"})", false, false},
        {R"([{"id":1,"result":{}}])", false, false},      {"not json", false, false},
    };
    for (const auto& c : cases) {
        auto parsed = HTTPServerTransport::parseResponse(c.message);
        EXPECT_EQ(parsed.isResponse, c.isResponse) << c.message;
        EXPECT_EQ(parsed.id.has_value(), c.hasId) << c.message;
    }
    // Ids compare by JSON type as well as value, so 7 and "7", or true and 1, name different
    // requests.
    EXPECT_NE(RequestId(JSONValue(7)), RequestId(JSONValue("7")));
    EXPECT_NE(RequestId(JSONValue(true)), RequestId(JSONValue(1)));
}

TEST_F(HTTPServerTransportTests, AnswersInitializeOncePerSession) {
    auto first = handle(HTTPMethod::POST, post(R"({"jsonrpc":"2.0","id":0,"method":"initialize"})"));
    EXPECT_EQ(first.status, 200);
    EXPECT_EQ(first.headers.first("Content-Type"), "application/json");
    std::string sessionId = *first.headers.first("Mcp-Session-Id");
    EXPECT_EQ(sessionId.size(), 36u);
    EXPECT_EQ(sessionId.find_first_of("abcdef"), std::string::npos) << "upper-case hexadecimal digits";
    auto body = nlohmann::json::parse(bodyOf(first));
    EXPECT_EQ(body["id"], 0);
    EXPECT_EQ(body["result"]["protocolVersion"], "2024-11-05");
    EXPECT_EQ(body["result"]["serverInfo"], nlohmann::json({{"name", "brimlet-mcp-server"}, {"version", "1.0.0"}}));
    EXPECT_EQ(body["result"]["capabilities"]["resources"], nlohmann::json({{"subscribe", true}, {"listChanged", true}}));

    std::string message;
    // A second initialize inside an existing session is refused with 400 rather than opening
    // another session.
    EXPECT_EQ(thrownStatus(HTTPMethod::POST, post(R"({"jsonrpc":"2.0","id":1,"method":"initialize"})", sessionId), &message), 400);
    EXPECT_EQ(message, "Session already initialized");

    // initialize naming an unknown session is served in a fresh session under a new id, and a
    // request without an id is answered with a null id.
    auto withoutId = handle(HTTPMethod::POST, post(R"({"jsonrpc":"2.0","method":"initialize"})", "UNKNOWN-SESSION"));
    EXPECT_NE(*withoutId.headers.first("Mcp-Session-Id"), "UNKNOWN-SESSION") << "a client's id is never adopted";
    EXPECT_TRUE(nlohmann::json::parse(bodyOf(withoutId))["id"].is_null());
    // The first session and the one opened for the unknown id remain; the refused second
    // initialize added none.
    EXPECT_EQ(transport->sessionCount(), 2u);
}

TEST_F(HTTPServerTransportTests, PassesNotificationsOnAndRefusesWhatIsNotAnObject) {
    attachHandler();
    std::string sessionId = openSession();
    // A notification in a session is accepted with 202, and the response carries the same session
    // id.
    auto accepted = handle(HTTPMethod::POST, post(R"({"jsonrpc":"2.0","method":"notifications/initialized"})", sessionId));
    EXPECT_EQ(accepted.status, 202);
    EXPECT_EQ(accepted.headers.first("Mcp-Session-Id"), sessionId);
    // next() waits on the queue for the message the handler recorded, in its dumped form.
    EXPECT_EQ(runner.run(handled->next()), R"({"jsonrpc":"2.0","method":"notifications/initialized"})");

    auto clientAnswer = handle(HTTPMethod::POST, post(R"({"jsonrpc":"2.0","id":5,"result":{}})", sessionId));
    EXPECT_EQ(clientAnswer.status, 202) << "a client's response is accepted, not left waiting";

    // A batch array, an empty body, a bare number or string, and broken JSON all throw 400 with
    // one message, even inside a valid session.
    for (const char* body : {R"([{"jsonrpc":"2.0","id":1,"method":"ping"}])", "", "42", "\"text\"", "{broken"}) {
        std::string message;
        EXPECT_EQ(thrownStatus(HTTPMethod::POST, post(body, sessionId), &message), 400) << body;
        EXPECT_EQ(message, "Invalid JSON-RPC request");
    }
}

TEST_F(HTTPServerTransportTests, ARefusedRequestOpensNoSession) {
    testing::TestLogging::sink().clear();
    // Each refused body is tried with no session header and with an unknown one; neither may
    // create a session or log one as created.
    for (const char* body : {R"([{"jsonrpc":"2.0","id":1,"method":"ping"}])", "", "{broken"}) {
        EXPECT_EQ(thrownStatus(HTTPMethod::POST, post(body)), 400) << body;
        EXPECT_EQ(thrownStatus(HTTPMethod::POST, post(body, "NO-SUCH-SESSION")), 400) << body;
    }
    EXPECT_EQ(transport->sessionCount(), 0u);
    EXPECT_FALSE(testing::TestLogging::sink().containsPrefix("🆕 Created new session: "));
}

TEST_F(HTTPServerTransportTests, AnswersInvalidJSONRPCMessagesWithInvalidRequest) {
    attachHandler();
    struct Case {
        const char* body;
        nlohmann::json id;
    };
    // These parse as JSON objects but break JSON-RPC rules. They are answered 200 with an
    // invalid-request error that echoes the id when there is one. Each names no session, so each
    // answer carries a new one.
    const Case cases[] = {
        {R"({"jsonrpc":"2.0","id":3,"method":5})", 3},                       // method not a string
        {R"({"jsonrpc":"2.0","id":"m","method":null})", "m"},
        {R"({"jsonrpc":"1.0","id":"a","method":"ping"})", "a"},              // wrong version
        {R"({"id":4,"method":"tools/list"})", 4},                            // no version
        {R"({"jsonrpc":2.0,"id":7,"method":"ping"})", 7},                    // version not a text
        {R"({"jsonrpc":"1.0","id":8,"method":"initialize"})", 8},
        {R"({"jsonrpc":"2.0","id":6})", 6},                                  // neither method nor result
        {R"({"method":"notifications/initialized"})", nullptr},              // no version, no id
    };
    for (const auto& c : cases) {
        auto answer = handle(HTTPMethod::POST, post(c.body));
        EXPECT_EQ(answer.status, 200) << c.body;
        EXPECT_TRUE(answer.headers.contains("Mcp-Session-Id")) << c.body;
        auto body = nlohmann::json::parse(bodyOf(answer));
        EXPECT_EQ(body["jsonrpc"], "2.0") << c.body;
        EXPECT_EQ(body["id"], c.id) << c.body;
        EXPECT_EQ(body["error"]["code"], JSONRPCError::invalidRequest) << c.body;
    }
    std::string sessionId = openSession();
    // A client's error response inside a session is accepted with 202, just as a result is.
    auto response = handle(HTTPMethod::POST, post(R"({"jsonrpc":"2.0","id":5,"error":{"code":1,"message":"no"}})", sessionId));
    EXPECT_EQ(response.status, 202) << "a client's response is accepted";
    handle(HTTPMethod::POST, post(R"({"jsonrpc":"2.0","method":"notifications/initialized"})", sessionId));
    EXPECT_EQ(runner.run(handled->next()), R"({"jsonrpc":"2.0","method":"notifications/initialized"})")
        << "no invalid message reached the protocol server before the valid one";
}

TEST_F(HTTPServerTransportTests, EndsSessionsThatStayIdle) {
    // The idle time is cut to 200 ms so the sweep below can be given a moment just past it.
    transport = HTTPServerTransport::make(runner.networkExecutor(), 8086, "/mcp", {.sessionIdleTime = std::chrono::milliseconds(200)});
    attachHandler();
    std::string idle = openSession();
    std::string streaming = openSession();
    std::string busy = openSession();
    std::string recent = openSession();
    // An open event stream keeps its session from counting as idle; the stream response stays
    // alive in a local for the whole test.
    auto stream = handle(HTTPMethod::GET, withSession(HTTPMethod::GET, streaming));
    // busy gets a request that the handler holds, and that pending request also keeps its session
    // from being ended.
    auto waiting = asio::co_spawn(
        runner.mainExecutor(),
        [this, busy]() -> asio::awaitable<int> {
            HTTPRequest request = post(R"({"jsonrpc":"2.0","id":2,"method":"tools/list"})", busy);
            co_return (co_await transport->handlePostRequest(request)).status;
        },
        asio::use_future);
    // Waits until the handler has the busy request, so it is pending before the sweep time is
    // taken.
    ASSERT_TRUE(runner.run(handled->next()));
    // The sweep runs as if the idle time had passed just now: the sessions
    // used before are idle, the one used after is not.
    const auto sweepTime = SessionContext::Clock::now() + std::chrono::milliseconds(200);
    handle(HTTPMethod::POST, post(R"({"jsonrpc":"2.0","method":"notifications/initialized"})", recent));

    // Of the four sessions only idle is ended: streaming has a stream, busy has a pending request,
    // and recent was used after sweepTime was taken.
    EXPECT_EQ(transport->endIdleSessions(sweepTime), 1u);
    EXPECT_EQ(transport->sessionCount(), 3u);
    EXPECT_EQ(thrownStatus(HTTPMethod::GET, withSession(HTTPMethod::GET, idle)), 404) << "ended as DELETE ends it";
    EXPECT_TRUE(testing::TestLogging::sink().contains("⏱️ Ending idle session: " + idle));
    // The ended id is named again with initialize and answered 200; a session still open would
    // refuse a second initialize with 400.
    auto served = handle(HTTPMethod::POST, post(R"({"jsonrpc":"2.0","method":"initialize"})", idle));
    EXPECT_EQ(served.status, 200) << "a request naming an ended session is served in a new one";
    // Releasing the held request lets the busy session's call return 200 after the sweep.
    released->resolve(R"({"jsonrpc":"2.0","id":2,"result":{}})");
    ASSERT_EQ(waiting.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    EXPECT_EQ(waiting.get(), 200);
}

TEST_F(HTTPServerTransportTests, LooksForIdleSessionsWhileConnected) {
    int port = testing::freeLoopbackPort();
    // With a 100 ms idle time and a live connection, the transport has to sweep on its own, since
    // nothing here calls endIdleSessions.
    transport = HTTPServerTransport::make(runner.networkExecutor(), port, "/mcp", {.sessionIdleTime = std::chrono::milliseconds(100)});
    runner.run(transport->connect());
    // Whether the first session is still there when the second opens depends on
    // the machine's speed; that both are ended, each as idle, does not.
    const std::string first = openSession();
    const std::string second = openSession();
    // Polls up to 200 times 20 ms, four seconds, for the background sweep to end both sessions.
    for (int attempt = 0; attempt < 200 && transport->sessionCount() > 0; ++attempt)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(transport->sessionCount(), 0u);
    EXPECT_TRUE(testing::TestLogging::sink().contains("⏱️ Ending idle session: " + first));
    EXPECT_TRUE(testing::TestLogging::sink().contains("⏱️ Ending idle session: " + second));
    runner.run(transport->disconnect());
}

TEST_F(HTTPServerTransportTests, RefusesEventStreamsAndDeletesWithoutAKnownSession) {
    std::string message;
    // GET without a session header is 400 and GET with an unknown id is 404; DELETE without the
    // header is 400 with its own message.
    EXPECT_EQ(thrownStatus(HTTPMethod::GET, withSession(HTTPMethod::GET, std::nullopt), &message), 400);
    EXPECT_EQ(message, "Mcp-Session-Id header required for SSE");
    EXPECT_EQ(thrownStatus(HTTPMethod::GET, withSession(HTTPMethod::GET, "nope"), &message), 404);
    EXPECT_EQ(message, "Session not found");
    EXPECT_EQ(thrownStatus(HTTPMethod::DELETE, withSession(HTTPMethod::DELETE, std::nullopt), &message), 400);
    EXPECT_EQ(message, "Mcp-Session-Id header required");

    std::string sessionId = openSession();
    auto deleted = handle(HTTPMethod::DELETE, withSession(HTTPMethod::DELETE, sessionId));
    EXPECT_EQ(deleted.status, 200);
    // A successful DELETE has no body and no session header.
    EXPECT_TRUE(std::holds_alternative<std::monostate>(deleted.body));
    EXPECT_FALSE(deleted.headers.contains("Mcp-Session-Id"));
    // Deleting the same id again gives 404 and logs a warning naming it.
    EXPECT_EQ(thrownStatus(HTTPMethod::DELETE, withSession(HTTPMethod::DELETE, sessionId), &message), 404);
    EXPECT_EQ(message, "Session not found");
    EXPECT_TRUE(testing::TestLogging::sink().contains("⚠️ Attempted to delete non-existent session: " + sessionId));
}

TEST_F(HTTPServerTransportTests, OpensOneEventStreamPerSession) {
    std::string sessionId = openSession();
    auto stream = handle(HTTPMethod::GET, withSession(HTTPMethod::GET, sessionId));
    EXPECT_EQ(stream.status, 200);
    EXPECT_EQ(stream.headers.first("Content-Type"), "text/event-stream");
    EXPECT_EQ(stream.headers.first("Cache-Control"), "no-cache");
    EXPECT_TRUE(std::holds_alternative<HTTPStreamedBody>(stream.body));
    // A second GET on a session whose stream is still open is refused with 409.
    EXPECT_EQ(thrownStatus(HTTPMethod::GET, withSession(HTTPMethod::GET, sessionId)), 409);
}

TEST_F(HTTPServerTransportTests, AnswersARequestStillRunningWhenItsSessionIsDeleted) {
    attachHandler();
    std::string sessionId = openSession();
    // The call is held in the handler, so the session has a pending request when it is deleted.
    auto waiting = postInBackground(R"({"jsonrpc":"2.0","id":9,"method":"tools/list"})", sessionId);
    auto incoming = runner.run(handled->next());
    ASSERT_TRUE(incoming);
    EXPECT_NE(incoming->find("\"method\":\"tools/list\""), std::string::npos);
    EXPECT_EQ(transport->pendingRequestCount(), 1u);
    // Reusing id 9 while it is pending is answered with an error in the body, not with a thrown
    // status.
    auto again = handle(HTTPMethod::POST, post(R"({"jsonrpc":"2.0","id":9,"method":"ping"})", sessionId));
    EXPECT_EQ(nlohmann::json::parse(bodyOf(again))["error"]["message"], "Request ID 9 is already pending in this session");
    // Deleting ends the session at once, as the next GET shows, while the held request keeps
    // running.
    handle(HTTPMethod::DELETE, withSession(HTTPMethod::DELETE, sessionId));
    EXPECT_EQ(thrownStatus(HTTPMethod::GET, withSession(HTTPMethod::GET, sessionId)), 404) << "the session has ended";
    released->resolve(R"({"jsonrpc":"2.0","id":9,"result":{}})");
    ASSERT_EQ(waiting.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    EXPECT_EQ(waiting.get(), 200) << "a request already running gets its answer";
    // The pending count falls back to zero once the held request is answered.
    EXPECT_EQ(transport->pendingRequestCount(), 0u);
}

// Calls over the network whose session is deleted while they run, or as they
// arrive: each call has taken effect and is answered 200 with its answer, never
// 500 (a call that arrives after the end opens a session of its own). Half the
// rounds delete once the tool body runs; the others race the call's arrival.
TEST_F(HTTPServerTransportTests, ACallRacingTheDeleteOfItsSessionIsAnsweredOnceItTookEffect) {
    const int port = testing::freeLoopbackPort();
    transport = HTTPServerTransport::make(runner.networkExecutor(), port, "/mcp");
    // These counters are shared with the handler on the network executor while the test thread
    // reads them, so atomics keep those reads well defined.
    auto started = std::make_shared<std::atomic<int>>(0);
    auto effects = std::make_shared<std::atomic<int>>(0);
    // A slow tool body: its effect comes 30 ms after it starts.
    transport->setMessageHandler([started, effects](nlohmann::json message) -> asio::awaitable<std::string> {
        ++*started;
        asio::steady_timer body(co_await asio::this_coro::executor, std::chrono::milliseconds(30));
        co_await body.async_wait(asio::use_awaitable);
        ++*effects;
        // The answer echoes the request's id so each round can check that it got its own call
        // back.
        co_return nlohmann::json{{"jsonrpc", "2.0"}, {"id", message["id"]}, {"result", {{"done", true}}}}.dump();
    });
    runner.run(transport->connect());
    // Each call opens a new loopback connection through its own test client and sends the session
    // header as given, the DELETE's included.
    const auto send = [port](const char* method, const std::string& sessionId, const std::string& body = {}) {
        testing::HTTPTestClient client(static_cast<unsigned short>(port));
        return client.request(testing::rawRequest(method, "/mcp",
                                                  {{"Host", "localhost:" + std::to_string(port)},
                                                   {"Content-Type", "application/json"},
                                                   {"Mcp-Session-Id", sessionId}},
                                                  body));
    };
    constexpr int rounds = 20;
    for (int round = 0; round < rounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        const std::string sessionId = openSession();
        const int startedBefore = started->load();
        const std::string call = R"({"jsonrpc":"2.0","id":)" + std::to_string(round) + R"(,"method":"tools/call"})";
        // The call is sent from another thread so the DELETE below can race it.
        auto answer = std::async(std::launch::async, [&] { return send("POST", sessionId, call); });
        // Even rounds wait, for up to about two seconds, until the handler has started the call.
        // Odd rounds sleep 0 to 6 ms, so the DELETE may land before or after the call arrives.
        if (round % 2 == 0) {
            for (int wait = 0; wait < 2000 && started->load() == startedBefore; ++wait)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        } else {
            std::this_thread::sleep_for(std::chrono::milliseconds(round % 7));
        }
        EXPECT_EQ(send("DELETE", sessionId).status, 200);
        const testing::HTTPTestResponse answered = answer.get();
        ASSERT_EQ(answered.status, 200) << answered.body;
        EXPECT_EQ(nlohmann::json::parse(answered.body)["id"], round);
        // After the DELETE the id stays unknown, even in rounds where the late call was served in
        // a new session under another id.
        EXPECT_EQ(send("GET", sessionId).status, 404) << "a request after the end finds no session";
    }
    // The effects add up to one per round, so every call reached its slow body whichever way its
    // race went.
    EXPECT_EQ(effects->load(), rounds);
    runner.run(transport->disconnect());
}

TEST_F(HTTPServerTransportTests, KeepsAtMostItsMaximumOfSessionsEndingTheLeastRecentlyUsedIdleOne) {
    // Ten times the cap of new sessions, a few thousand requests: enough to
    // cycle the table many times while a sanitized build on a busy machine
    // still ends well inside the test's time-out.
    transport = HTTPServerTransport::make(runner.networkExecutor(), 8086, "/mcp", {.maximumSessions = 200});
    attachHandler();
    // oldest is opened first and never used again, so it is the least recently used idle session
    // once the cap is reached.
    const std::string oldest = openSession();
    std::vector<std::string> streaming;
    std::vector<HTTPResponse> streams;
    // Three sessions each keep an open stream, held in streams, so eviction must pass them over.
    for (int index = 0; index < 3; ++index) {
        streaming.push_back(openSession());
        streams.push_back(handle(HTTPMethod::GET, withSession(HTTPMethod::GET, streaming.back())));
    }
    const std::string busy = openSession();
    const std::string used = openSession();
    // busy holds a request in progress, which also keeps it from being evicted.
    auto waiting = postInBackground(R"({"jsonrpc":"2.0","id":2,"method":"tools/list"})", busy);
    ASSERT_TRUE(runner.run(handled->next()));

    // Each initialize without a session opens a new one, 2000 in all against a cap of 200.
    const auto initialize = post(R"({"jsonrpc":"2.0","id":1,"method":"initialize"})");
    for (int request = 0; request < 2000; ++request) {
        handle(HTTPMethod::POST, initialize);
        // Every 100 requests, used gets a client response, which keeps it recently used while new
        // sessions push older ones out.
        if (request % 100 == 0) handle(HTTPMethod::POST, post(R"({"jsonrpc":"2.0","id":3,"result":{}})", used));
    }
    EXPECT_LE(transport->sessionCount(), 200u);
    EXPECT_TRUE(testing::TestLogging::sink().contains("⏱️ Ending least recently used session: " + oldest));
    EXPECT_EQ(thrownStatus(HTTPMethod::GET, withSession(HTTPMethod::GET, oldest)), 404) << "ended as DELETE ends it";
    for (const auto& sessionId : streaming)
        EXPECT_EQ(thrownStatus(HTTPMethod::GET, withSession(HTTPMethod::GET, sessionId)), 409) << "kept with its stream";
    auto answer = handle(HTTPMethod::POST, post(R"({"jsonrpc":"2.0","method":"notifications/initialized"})", used));
    // The answer still names used, so that session was not replaced by a new one.
    EXPECT_EQ(answer.headers.first("Mcp-Session-Id"), used) << "a session in steady use is kept";
    released->resolve(R"({"jsonrpc":"2.0","id":2,"result":{}})");
    ASSERT_EQ(waiting.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    EXPECT_EQ(waiting.get(), 200) << "a session with a pending request is kept";
}

TEST_F(HTTPServerTransportTests, RefusesEventStreamsOverItsMaximum) {
    transport = HTTPServerTransport::make(runner.networkExecutor(), 8086, "/mcp", {.maximumEventStreams = 2});
    const std::string first = openSession();
    const std::string second = openSession();
    const std::string third = openSession();
    // Kept in an optional so the test can later destroy this stream response and watch its slot
    // come back.
    auto firstStream = std::make_optional(handle(HTTPMethod::GET, withSession(HTTPMethod::GET, first)));
    auto secondStream = handle(HTTPMethod::GET, withSession(HTTPMethod::GET, second));
    EXPECT_EQ(transport->eventStreamCount(), 2u);

    // Over the bound a GET is answered 503 with a JSON error body and Connection: close, not
    // thrown like the other refusals.
    auto refused = handle(HTTPMethod::GET, withSession(HTTPMethod::GET, third));
    EXPECT_EQ(refused.status, 503);
    EXPECT_EQ(bodyOf(refused), R"({"error":{"message":"Too many event streams open"}})");
    EXPECT_EQ(refused.headers.first("Connection"), "close");
    EXPECT_EQ(thrownStatus(HTTPMethod::GET, withSession(HTTPMethod::GET, second)), 409) << "unchanged within the bound";
    // The stream limit does not limit sessions, so a new initialize is still served.
    auto served = handle(HTTPMethod::POST, post(R"({"jsonrpc":"2.0","id":1,"method":"initialize"})"));
    EXPECT_EQ(served.status, 200) << "new clients are served";

    firstStream.reset();  // the stream's writer is gone: its slot is given back
    // The count drops as soon as the response is destroyed, with no wait in between.
    EXPECT_EQ(transport->eventStreamCount(), 1u);
    auto opened = handle(HTTPMethod::GET, withSession(HTTPMethod::GET, third));
    EXPECT_EQ(opened.status, 200);
    EXPECT_TRUE(std::holds_alternative<HTTPStreamedBody>(opened.body));
}

// Clients that send GET and leave at once, before its answer is written (with
// a FIN, and with a reset): each session's stream can be opened again, and
// every stream's slot is given back.
TEST_F(HTTPServerTransportTests, AnEventStreamWhoseClientLeftAtOnceCanBeOpenedAgain) {
    const int port = testing::freeLoopbackPort();
    transport = HTTPServerTransport::make(runner.networkExecutor(), port, "/mcp");
    runner.run(transport->connect());
    const auto port16 = static_cast<unsigned short>(port);
    // Builds a raw GET to /mcp that names the session and has no body.
    auto openStream = [&](const std::string& sessionId) {
        return testing::rawRequest("GET", "/mcp",
                                   {{"Host", "localhost:" + std::to_string(port)}, {"Mcp-Session-Id", sessionId}});
    };
    for (bool reset : {false, true}) {
        SCOPED_TRACE(reset ? "left with a reset" : "left with a FIN");
        std::set<std::string> sessions;
        // 80 distinct session ids go into a set, so each one can be erased as its stream opens
        // again.
        for (int index = 0; index < 80; ++index) sessions.insert(openSession());
        for (const auto& sessionId : sessions) {
            // Each leaving client is destroyed at the end of its pass, right after its GET is
            // sent, and is reset first in the second round.
            testing::HTTPTestClient leaving(port16);
            leaving.send(openStream(sessionId));
            if (reset) leaving.leaveWithReset();
        }
        // The server may not yet have seen a client leave when the next GET
        // of its session comes: until then that GET is refused 409.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!sessions.empty() && std::chrono::steady_clock::now() < deadline) {
            for (auto entry = sessions.begin(); entry != sessions.end();) {
                testing::HTTPTestClient client(port16);
                client.send(openStream(*entry));
                // Only the head is read, because a 200 answer opens an event stream that has no
                // complete body to wait for.
                int status = client.readHead().status;
                ASSERT_TRUE(status == 200 || status == 409) << status;
                // A session leaves the set once its stream opens again, while a 409 keeps it for
                // the next pass.
                entry = status == 200 ? sessions.erase(entry) : std::next(entry);
            }
            if (!sessions.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        EXPECT_TRUE(sessions.empty()) << sessions.size() << " of 80 sessions keep a stream marked open";
    }
    // Polls for up to ten seconds for the server to notice that every client has gone and to give
    // back all stream slots.
    for (int attempt = 0; attempt < 200 && transport->eventStreamCount() > 0; ++attempt)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(transport->eventStreamCount(), 0u);
    runner.run(transport->disconnect());
}

TEST_F(HTTPServerTransportTests, RefusesBodiesWithMoreElementsThanAllowedUnparsed) {
    // Counting keys as well as values and containers, within has exactly 12 elements: five keys,
    // two objects, one array and four scalars. over, with one more array element, has 13.
    transport = HTTPServerTransport::make(runner.networkExecutor(), 8086, "/mcp", {.parseLimits = {.maximumElements = 12}});
    const std::string within = R"({"jsonrpc":"2.0","id":1,"method":"initialize","params":{"a":[1]}})";  // 12 elements
    const std::string over = R"({"jsonrpc":"2.0","id":1,"method":"initialize","params":{"a":[1,2]}})";
    std::string message;
    // A body over the limit is refused with the same 400 and message as broken JSON, and opens no
    // session.
    EXPECT_EQ(thrownStatus(HTTPMethod::POST, post(over), &message), 400);
    EXPECT_EQ(message, "Invalid JSON-RPC request") << "refused as invalid JSON is";
    EXPECT_EQ(transport->sessionCount(), 0u);
    // A body with exactly the maximum is served, so the limit includes its bound.
    EXPECT_EQ(handle(HTTPMethod::POST, post(within)).status, 200);
}

// A disconnect ends the sessions only once their requests in progress are
// answered, or the grace period is over; a request that ends later is still
// answered, as when its session is deleted (the server closes the connections
// left once the grace period is over).
TEST_F(HTTPServerTransportTests, ADisconnectLetsRequestsInProgressAnswerWithinTheGracePeriod) {
    for (bool answeredInTime : {true, false}) {
        // A fresh one-shot each round, since the previous round already resolved its own.
        released = OneShot<std::string>::make(runner.networkExecutor());
        // A 20 s grace period outlasts every wait in the test, while 50 ms runs out before the
        // request is released.
        transport = HTTPServerTransport::make(runner.networkExecutor(), testing::freeLoopbackPort(), "/mcp",
                                              {.shutdownGracePeriod = std::chrono::milliseconds(answeredInTime ? 20000 : 50)});
        attachHandler();
        runner.run(transport->connect());
        std::string sessionId = openSession();
        auto waiting = postInBackground(R"({"jsonrpc":"2.0","id":7,"method":"tools/call"})", sessionId);
        ASSERT_TRUE(runner.run(handled->next()));
        // disconnect is spawned on the main executor so the test thread can watch whether it
        // finishes while the request is still held.
        auto disconnected = asio::co_spawn(runner.mainExecutor(), transport->disconnect(), asio::use_future);
        if (answeredInTime) {
            // Still waiting for the request: its session goes on.
            EXPECT_EQ(disconnected.wait_for(std::chrono::milliseconds(100)), std::future_status::timeout);
            released->resolve(R"({"jsonrpc":"2.0","id":7,"result":{}})");
        }
        ASSERT_EQ(disconnected.wait_for(std::chrono::seconds(20)), std::future_status::ready);
        // In the short round disconnect has already finished, so releasing the request now shows
        // it is still answered afterwards.
        if (!answeredInTime) released->resolve(R"({"jsonrpc":"2.0","id":7,"result":{}})");
        ASSERT_EQ(waiting.wait_for(std::chrono::seconds(20)), std::future_status::ready);
        EXPECT_EQ(waiting.get(), 200) << "answered in time: " << answeredInTime;
    }
}

}  // namespace
}  // namespace brimlet
