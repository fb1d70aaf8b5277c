/*
 * Drives MCPServiceManager through a real loopback HTTP port. It covers start, stop and restart
 * states, a busy or out-of-range port, session separation, feature switches, slow tools running
 * beside other sessions, event streams, and shutdown under load. RunningService wraps a
 * ServiceFixture and sends each JSON-RPC request on a fresh HTTPTestClient connection. BusyClients
 * keeps keep-alive connections busy. ApplicationCore builds the threads and manager the way the
 * application does, so the quit order can be replayed.
 */
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <fstream>
#include <memory>
#include <thread>
#include <vector>

#include <asio/ip/tcp.hpp>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "Platform/HTTP/HTTPTestClient.h"
#include "Services/HTTPServerTransport.h"
#include "Services/ServiceRuntime.h"
#include "support/AsyncTestRunner.h"
#include "support/ScriptDouble.h"
#include "support/ServiceFixture.h"
#include "support/TestLogging.h"

namespace brimlet {
namespace {

using testing::HTTPTestClient;
using testing::rawRequest;

// Stored defaults JSON holding only the port under the BrimletMCPPort key.
std::string defaultsWithPort(int port) {
    return R"({"BrimletMCPPort": )" + std::to_string(port) + "}";
}

// A ServiceFixture on a free loopback port. The port member is declared before fixture, so the
// initializer list can read port when building the default settings; swapping the two declarations
// would hand the fixture an uninitialized port.
class RunningService {
public:
    // Non-empty defaults replace the port settings entirely, so port then only names the free port
    // picked and may differ from the one the service uses.
    explicit RunningService(const std::string& defaults = "") : port(testing::freeLoopbackPort()),
        fixture(defaults.empty() ? defaultsWithPort(port) : defaults) {}

    // A new client per call, so every request travels on its own connection. The session header is
    // added only when an id is given, which is how initialize is sent.
    testing::HTTPTestResponse post(const std::string& body, const std::string& sessionId = {}) {
        HTTPTestClient client(static_cast<unsigned short>(port));
        std::vector<std::pair<std::string, std::string>> fields{{"Content-Type", "application/json"}};
        if (!sessionId.empty()) fields.emplace_back("Mcp-Session-Id", sessionId);
        return client.request(rawRequest("POST", "/mcp", fields, body));
    }

    // Returns the id the server assigned in the Mcp-Session-Id header of the initialize answer.
    std::string initialize() {
        return *post(R"({"jsonrpc":"2.0","id":0,"method":"initialize","params":{}})").header("Mcp-Session-Id");
    }

    // The tool name is spliced into the JSON text unescaped, so it must not contain quotes or
    // backslashes.
    testing::HTTPTestResponse callTool(const std::string& name, const std::string& sessionId, int id = 1) {
        return post(R"({"jsonrpc":"2.0","id":)" + std::to_string(id) + R"(,"method":"tools/call","params":{"name":")" +
                        name + R"("}})",
                    sessionId);
    }

    // Ends a session with a body-less DELETE carrying only the session header.
    testing::HTTPTestResponse deleteSession(const std::string& sessionId) {
        HTTPTestClient client(static_cast<unsigned short>(port));
        return client.request(rawRequest("DELETE", "/mcp", {{"Mcp-Session-Id", sessionId}}));
    }

    int port;
    testing::ServiceFixture fixture;
};

// Walks the state machine. A second start only logs a warning and stays running. A stop clears
// serverInfo and the transport, and a second stop warns. A later start reuses the server instance
// but gets a new transport and answers requests.
TEST(MCPServiceManagerTests, StartsStopsAndStartsAgainOnTheStoredPort) {
    RunningService service;
    auto& fixture = service.fixture;
    EXPECT_TRUE(fixture.state().is(ServiceState::Case::stopped));
    fixture.runner.run(fixture.manager->startService());
    EXPECT_TRUE(fixture.state().is(ServiceState::Case::running));
    std::string address = "http://localhost:" + std::to_string(service.port) + "/mcp";
    EXPECT_EQ(fixture.onMain([&] { return fixture.manager->serverInfo(); }), "MCP Server running on " + address);

    // Cleared so that the contains checks below see only messages logged by the calls that follow.
    testing::TestLogging::sink().clear();
    fixture.runner.run(fixture.manager->startService());
    EXPECT_TRUE(testing::TestLogging::sink().contains("⚠️ Service already running or starting (current state: running)"));

    auto firstTransport = fixture.onMain([&] { return fixture.manager->transport(); });
    fixture.runner.run(fixture.manager->stopService());
    EXPECT_TRUE(fixture.state().is(ServiceState::Case::stopped));
    EXPECT_EQ(fixture.onMain([&] { return fixture.manager->serverInfo(); }), "");
    EXPECT_FALSE(fixture.onMain([&] { return fixture.manager->transport(); }));
    fixture.runner.run(fixture.manager->stopService());
    EXPECT_TRUE(testing::TestLogging::sink().contains("⚠️ Service not running (current state: stopped)"));

    fixture.runner.run(fixture.manager->startService());
    ServiceState restarted = fixture.state();
    ASSERT_TRUE(restarted.is(ServiceState::Case::running)) << restarted.message();
    EXPECT_TRUE(testing::TestLogging::sink().contains("♻️ Reusing existing MCP server instance"));
    // Reusing the server instance does not mean reusing the transport: every start makes a new
    // one.
    EXPECT_NE(fixture.onMain([&] { return fixture.manager->transport(); }), firstTransport);
    // An initialize without params is still answered with 200.
    EXPECT_EQ(service.post(R"({"jsonrpc":"2.0","id":1,"method":"initialize"})").status, 200);
}

// While the acceptor holds the port, the start ends in the error state with a message mentioning
// the port in use. Leaving the scope closes the acceptor, and a start from the error state then
// succeeds.
TEST(MCPServiceManagerTests, AStartOnABusyPortFailsWithTheReasonAndMayBeRetried) {
    RunningService service;
    auto& fixture = service.fixture;
    {
        asio::io_context context;
        // This asio acceptor constructor binds and listens on the endpoint at once, so the port is
        // taken before the service tries it.
        asio::ip::tcp::acceptor blocker(context, asio::ip::tcp::endpoint(asio::ip::make_address("127.0.0.1"),
                                                                          static_cast<unsigned short>(service.port)));
        fixture.runner.run(fixture.manager->startService());
        ServiceState failed = fixture.state();
        ASSERT_TRUE(failed.is(ServiceState::Case::error));
        EXPECT_NE(failed.message().find("in use"), std::string::npos) << failed.message();
        EXPECT_TRUE(testing::TestLogging::sink().containsPrefix("🚨 HTTP Server error: "));
    }
    fixture.runner.run(fixture.manager->startService());
    EXPECT_TRUE(fixture.state().is(ServiceState::Case::running)) << "the switch can try again after an error";
}

TEST(MCPServiceManagerTests, PortsOutsideTheTCPRangeFailTheStart) {
    // 70000 is above 65535 and -5 is below 0, so neither is a TCP port; each start must end in
    // error.
    for (const char* stored : {R"({"BrimletMCPPort": 70000})", R"({"BrimletMCPPort": -5})"}) {
        testing::ServiceFixture fixture(stored);
        fixture.runner.run(fixture.manager->startService());
        EXPECT_TRUE(fixture.state().is(ServiceState::Case::error)) << stored;
    }
    // With no stored port, servicePort falls back to 8086.
    testing::ServiceFixture unset("{}");
    EXPECT_EQ(unset.onMain([&] { return unset.manager->servicePort(); }), 8086);
}

// Both sessions send requests with id 1. Each answer carries its own id, and the two sessions do
// not collide.
TEST(MCPServiceManagerTests, ServesToolCallsAndKeepsSessionsWithTheSameIdsApart) {
    RunningService service;
    service.fixture.runner.run(service.fixture.manager->startService());
    std::string first = service.initialize();
    std::string second = service.initialize();
    ASSERT_NE(first, second);
    auto info = service.post(R"({"jsonrpc":"2.0","id":1,"method":"tools/call","params":{"name":"server_info"}})", first);
    auto list = service.post(R"({"jsonrpc":"2.0","id":1,"method":"tools/list"})", second);
    auto infoBody = nlohmann::json::parse(info.body);
    auto listBody = nlohmann::json::parse(list.body);
    EXPECT_EQ(infoBody["id"], 1);
    // rfind at position 0 checks that the text starts with the server line.
    EXPECT_EQ(infoBody["result"]["content"][0]["text"].get<std::string>().rfind("Server: brimlet-mcp-server", 0), 0u);
    EXPECT_EQ(listBody["id"], 1);
    EXPECT_EQ(listBody["result"]["tools"][0]["name"], "server_info");
    // server_info is listed first, among 12 tools.
    EXPECT_EQ(listBody["result"]["tools"].size(), 12u);
    auto ping = service.post(R"({"jsonrpc":"2.0","id":"p","method":"ping"})", first);
    // Compared as parsed JSON, so member order does not matter here, unlike the envelope texts.
    EXPECT_EQ(nlohmann::json::parse(ping.body), nlohmann::json::parse(R"({"jsonrpc":"2.0","id":"p","result":{}})"));
}

TEST(MCPServiceManagerTests, AnswersTheAnnouncedPromptAndResourceListsEmpty) {
    RunningService service;
    service.fixture.runner.run(service.fixture.manager->startService());
    std::string sessionId = service.initialize();
    struct Case {
        const char* method;
        const char* result;
    };
    const Case cases[] = {
        {"prompts/list", R"({"prompts":[]})"},
        {"resources/list", R"({"resources":[]})"},
        {"resources/templates/list", R"({"resourceTemplates":[]})"},
    };
    for (const auto& c : cases) {
        // Each request is sent without a params member, and each answer must hold an empty array
        // under its own key.
        auto answer = service.post(std::string(R"({"jsonrpc":"2.0","id":2,"method":")") + c.method + R"("})", sessionId);
        auto body = nlohmann::json::parse(answer.body);
        EXPECT_EQ(body["id"], 2) << c.method;
        EXPECT_EQ(body["result"], nlohmann::json::parse(c.result)) << c.method;
    }
}

TEST(MCPServiceManagerTests, AFeatureSwitchTakesEffectForTheRequestsThatFollowIt) {
    RunningService service;
    service.fixture.runner.run(service.fixture.manager->startService());
    std::string sessionId = service.initialize();
    // With no features enabled, tools/list keeps only server_info.
    service.fixture.setEnabledFeatures({});
    auto list = nlohmann::json::parse(service.post(R"({"jsonrpc":"2.0","id":3,"method":"tools/list"})", sessionId).body);
    EXPECT_EQ(list["result"]["tools"].size(), 1u) << "server_info only";
    auto call = nlohmann::json::parse(service.callTool("calendar_list_events", sessionId).body);
    // A disabled tool is refused inside a normal result's content text, not with a JSON-RPC error
    // member.
    EXPECT_EQ(call["result"]["content"][0]["text"], "Tool not enabled: calendar_list_events");
    // Enabling calendar brings the list back to 12 tools in the same session, with no restart.
    service.fixture.setEnabledFeatures({BrimletFeature::calendar});
    list = nlohmann::json::parse(service.post(R"({"jsonrpc":"2.0","id":4,"method":"tools/list"})", sessionId).body);
    EXPECT_EQ(list["result"]["tools"].size(), 12u);
}

// What a restart would change for the clients: the features enabled and the
// stored port, against those the service started with; a stopped service
// runs with none.
TEST(MCPServiceManagerTests, RunsWithTheSavedSettingsUntilItsFeaturesOrPortChange) {
    RunningService service;
    auto& fixture = service.fixture;
    // Reads runsWithSavedSettings on the main executor, where the manager's state is read in these
    // tests.
    auto runsWithSaved = [&] { return fixture.onMain([&] { return fixture.manager->runsWithSavedSettings(); }); };
    fixture.setEnabledFeatures({BrimletFeature::calendar});
    // Stopped gives false even though features are saved.
    EXPECT_FALSE(runsWithSaved()) << "stopped";
    fixture.runner.run(fixture.manager->startService());
    EXPECT_TRUE(runsWithSaved());
    const struct {
        const char* change;
        std::set<BrimletFeature> features;
        int port;
        bool asStarted;
    } rows[] = {
        {"the same features saved again", {BrimletFeature::calendar}, service.port, true},
        {"a feature switched on", {BrimletFeature::calendar, BrimletFeature::weather}, service.port, false},
        {"the feature switched off", {}, service.port, false},
        {"another port stored", {BrimletFeature::calendar}, service.port + 1, false},
        {"back as started", {BrimletFeature::calendar}, service.port, true},
    };
    // The rows are applied in turn, each replacing the saved features and stored port of the
    // previous row. Only rows matching what the service started with, calendar on the original
    // port, give true.
    for (const auto& row : rows) {
        fixture.setEnabledFeatures(row.features);
        fixture.onMain([&] {
            // Writing the port straight into the defaults store, without a restart, is enough to
            // change the comparison.
            fixture.defaults->set(MCPServiceManager::portDefaultsKey, std::int64_t{row.port});
            return 0;
        });
        EXPECT_EQ(runsWithSaved(), row.asStarted) << row.change;
    }
    // After weather is saved, a stop and start take it as the new baseline, so the comparison is
    // true again.
    fixture.setEnabledFeatures({BrimletFeature::weather});
    fixture.runner.run(fixture.manager->stopService());
    fixture.runner.run(fixture.manager->startService());
    EXPECT_TRUE(runsWithSaved()) << "started again with the new features";
}

// A tool call whose script takes 3 s, in its own session and thread.
class SlowCall {
public:
    // The thread posts the call at once. The constructor then polls up to 1000 times, 10 ms apart
    // (about 10 s), until ScriptDouble has recorded a script, so on return the tool is running
    // unless time ran out. answered_ and status_ are declared before thread_, so they are set up
    // before the thread can touch them.
    SlowCall(RunningService& service, testing::ScriptDouble& scripts, const std::string& sessionId)
        : thread_([&service, sessionId, this] {
              try {
                  status_ = service.callTool("mail_get_accounts", sessionId).status;
              } catch (const std::exception&) {
                  // A thrown client error, such as a dropped connection, is recorded as -1 instead
                  // of an HTTP status.
                  status_ = -1;  // no answer
              }
              // Set after status_. status_ itself is read only after join, which orders the two
              // threads.
              answered_ = true;
          }) {
        for (int attempt = 0; attempt < 1000 && scripts.scripts().empty(); ++attempt)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // Joining in the destructor keeps the thread from outliving the service it posts to.
    ~SlowCall() { join(); }

    bool answered() const { return answered_; }
    // May be called repeatedly; after the first join it just returns the stored status.
    int join() {
        if (thread_.joinable()) thread_.join();
        return status_;
    }

private:
    std::atomic<bool> answered_ = false;
    int status_ = 0;
    std::thread thread_;
};

TEST(MCPServiceManagerTests, AnswersOtherSessionsWhileASlowToolRuns) {
    testing::ScriptDouble scripts;
    // The first script run replies after sleeping 3 s, which holds the slow call long enough to
    // overlap the other session.
    scripts.addReply({.output = "", .sleepSeconds = 3});
    RunningService service;
    service.fixture.setEnabledFeatures({BrimletFeature::calendar, BrimletFeature::mail});
    service.fixture.runner.run(service.fixture.manager->startService());
    std::string slowSession = service.initialize();
    std::string otherSession = service.initialize();

    SlowCall slow(service, scripts, slowSession);
    ASSERT_FALSE(scripts.scripts().empty()) << "the slow script started";
    auto info = nlohmann::json::parse(service.callTool("server_info", otherSession).body);
    // server_info returned well within the 3 s, so the slow call must still be unanswered;
    // otherwise the sessions were served one after the other.
    EXPECT_FALSE(slow.answered()) << "server_info waited for the slow call of another session";
    std::string text = info["result"]["content"][0]["text"];
    // Both sessions are counted while one of them has a call in flight.
    EXPECT_NE(text.find("\nActive Sessions: 2\n"), std::string::npos) << text;
    EXPECT_EQ(slow.join(), 200);
}

TEST(MCPServiceManagerTests, ARequestWhoseSessionEndsWhileItsToolRunsIsAnswered) {
    testing::ScriptDouble scripts;
    scripts.addReply({.output = "", .sleepSeconds = 3});
    RunningService service;
    service.fixture.setEnabledFeatures({BrimletFeature::mail});
    service.fixture.runner.run(service.fixture.manager->startService());
    std::string sessionId = service.initialize();

    SlowCall slow(service, scripts, sessionId);
    ASSERT_FALSE(scripts.scripts().empty()) << "the slow script started";
    // The session is deleted while its tool is still running. The delete succeeds, and the pending
    // call is still answered with 200.
    EXPECT_EQ(service.deleteSession(sessionId).status, 200);
    EXPECT_EQ(slow.join(), 200) << "the call went on and is answered";
}

TEST(MCPServiceManagerTests, BroadcastsReachEventStreamsAndAClosedStreamMayBeReopened) {
    RunningService service;
    auto& fixture = service.fixture;
    fixture.runner.run(fixture.manager->startService());
    std::string sessionId = service.initialize();
    auto transport = fixture.onMain([&] { return fixture.manager->transport(); });
    // Sent before any event stream is open; the first chunk of the GET below carries it, so the
    // broadcast is held until a stream opens.
    fixture.runner.run(transport->send(R"({"jsonrpc":"2.0","method":"notifications/tools/list_changed"})"));
    {
        HTTPTestClient stream(static_cast<unsigned short>(service.port));
        stream.send(rawRequest("GET", "/mcp", {{"Mcp-Session-Id", sessionId}}));
        auto head = stream.readHead();
        EXPECT_EQ(head.status, 200);
        EXPECT_EQ(head.header("Content-Type"), "text/event-stream");
        // Server-sent event framing: a data: line with the compact message, then a blank line.
        EXPECT_EQ(stream.readChunk(), "data: {\"jsonrpc\":\"2.0\",\"method\":\"notifications/tools/list_changed\"}\n\n");
    }  // the client leaves while the stream waits for more
    // Until the server notices the old stream has gone, a new GET for the session gets 409. The
    // loop retries 50 times, 20 ms apart (about 1 s), and accepts only 409 or 200.
    for (int attempt = 0; attempt < 50; ++attempt) {
        HTTPTestClient again(static_cast<unsigned short>(service.port));
        again.send(rawRequest("GET", "/mcp", {{"Mcp-Session-Id", sessionId}}));
        int status = again.readHead().status;
        if (status == 200) return;
        ASSERT_EQ(status, 409);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    FAIL() << "the event stream of a client that left was never released";
}

// MARK: - Lifecycle

using namespace std::chrono_literals;

// True when a connection to the port on 127.0.0.1 is refused.
bool connectionRefused(int port) {
    // Only a refusal counts. A failed socket call, an accepted connection or any other connect
    // error all give false.
    int descriptor = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in peer{};
    peer.sin_family = AF_INET;
    peer.sin_port = htons(static_cast<unsigned short>(port));
    ::inet_pton(AF_INET, "127.0.0.1", &peer.sin_addr);
    // errno is read right after connect, before close can overwrite it.
    bool refused = ::connect(descriptor, reinterpret_cast<sockaddr*>(&peer), sizeof peer) != 0 && errno == ECONNREFUSED;
    ::close(descriptor);
    return refused;
}

// Polls the condition every 5 ms. It gives false once the deadline has passed with the condition
// still false, and true as soon as the condition holds.
template <class Condition>
bool eventually(Condition condition, std::chrono::seconds bound = 20s) {
    auto deadline = std::chrono::steady_clock::now() + bound;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(5ms);
    }
    return true;
}

// Clients that each keep one connection and ask "server_info" over it as fast
// as it answers; a client whose connection fails opens a new one, until told
// to stop. Counts the answers.
class BusyClients {
public:
    // The threads start in the constructor and use the atomics. Those are declared before
    // threads_, so they are initialized first.
    BusyClients(int port, int count) {
        for (int i = 0; i < count; ++i) threads_.emplace_back([this, port] { run(port); });
    }
    ~BusyClients() { stop(); }

    // Safe to call twice: a second call finds no joinable threads. The destructor relies on this.
    void stop() {
        stopping_ = true;
        for (auto& thread : threads_)
            if (thread.joinable()) thread.join();
    }
    std::size_t answers() const { return answers_.load(); }
    // Connections that failed or could not be opened.
    std::size_t failures() const { return failures_.load(); }

private:
    // Unlike RunningService::post, this only builds the request text; run sends it on its kept
    // connection.
    static std::string post(const std::string& body, const std::string& sessionId = {}) {
        std::vector<std::pair<std::string, std::string>> fields{{"Content-Type", "application/json"}};
        if (!sessionId.empty()) fields.emplace_back("Mcp-Session-Id", sessionId);
        return rawRequest("POST", "/mcp", fields, body);
    }

    // The outer loop opens a connection and a session. The inner loop reuses that connection for
    // server_info calls. A non-200 answer drops to the outer loop without counting a failure. Any
    // thrown error counts one failure and pauses 1 ms before reconnecting.
    void run(int port) {
        while (!stopping_) {
            try {
                HTTPTestClient client(static_cast<unsigned short>(port));
                auto opened = client.request(post(R"({"jsonrpc":"2.0","id":0,"method":"initialize","params":{}})"));
                // If the initialize answer has no session header, the calls go out without one.
                std::string sessionId = opened.header("Mcp-Session-Id").value_or("");
                while (!stopping_) {
                    auto answer = client.request(
                        post(R"({"jsonrpc":"2.0","id":1,"method":"tools/call","params":{"name":"server_info"}})",
                             sessionId));
                    if (answer.status != 200) break;
                    ++answers_;
                }
            } catch (const std::exception&) {
                ++failures_;
                std::this_thread::sleep_for(1ms);
            }
        }
    }

    std::atomic<bool> stopping_ = false;
    std::atomic<std::size_t> answers_ = 0;
    std::atomic<std::size_t> failures_ = 0;
    std::vector<std::thread> threads_;
};

// Runs 200 stop and start rounds while four clients hammer the port. After each stop the listener
// must already refuse connections, and after each start the service must be running at once. At
// the end the answer count must still grow.
TEST(MCPServiceManagerTests, AfterAStopThePortRefusesConnectionsAndAStartAtOnceBindsItUnderLoad) {
    int port = testing::freeLoopbackPort();
    testing::ServiceFixture fixture(R"({"BrimletMCPPort": )" + std::to_string(port) + "}");
    fixture.runner.run(fixture.manager->startService());
    ASSERT_TRUE(fixture.state().is(ServiceState::Case::running)) << fixture.state().message();
    BusyClients clients(port, 4);
    ASSERT_TRUE(eventually([&] { return clients.answers() > 0; }));
    for (int round = 0; round < 200; ++round) {
        fixture.runner.run(fixture.manager->stopService());
        ASSERT_TRUE(connectionRefused(port)) << "round " << round << ": the listener was still open";
        fixture.runner.run(fixture.manager->startService());
        ServiceState state = fixture.state();
        ASSERT_TRUE(state.is(ServiceState::Case::running)) << "round " << round << ": " << state.message();
    }
    std::size_t answered = clients.answers();
    EXPECT_TRUE(eventually([&] { return clients.answers() > answered; })) << "the service serves after the rounds";
}

// The application's threads and a service on them, as main has them: the
// main actor, the runtime (shards, network thread, workers) and the manager.
class ApplicationCore {
public:
    // The defaults file is written before UserDefaults reads it. port is declared first, so it is
    // chosen before the file is written.
    ApplicationCore() {
        std::ofstream(folder.file("defaults.json")) << R"({"BrimletMCPPort": )" << port << "}";
        defaults = std::make_unique<UserDefaults>(folder.file("defaults.json"));
        features = std::make_unique<FeatureManager>(*defaults);
        runtime = std::make_unique<ServiceRuntime>();
        // The manager gets the main, network and tool executors, the settings and features, and
        // the runtime's network shards, serving on /mcp.
        manager = MCPServiceManager::make({main.mainExecutor(), runtime->networkExecutor(), runtime->toolExecutor(),
                                           defaults.get(), features.get(), runtime->networkShards()},
                                          "/mcp");
    }

    int port = testing::freeLoopbackPort();
    testing::AsyncTestRunner main;
    testing::TemporaryDirectory folder;
    std::unique_ptr<UserDefaults> defaults;
    std::unique_ptr<FeatureManager> features;
    std::unique_ptr<ServiceRuntime> runtime;
    // Declared last, so by default it would be destroyed first, before the runtime, features and
    // defaults it was given. The test releases these by hand in the same order.
    std::shared_ptr<MCPServiceManager> manager;
};

// Quitting follows main: the service is stopped (unless the way out did not
// stop it), the runtime's threads end, then the manager and the runtime are
// released. Busy keep-alive clients must not be served once the runtime has
// stopped, and nothing of the service may outlive the manager.
TEST(MCPServiceManagerTests, QuittingWithBusyKeepAliveClientsServesNoMoreAndLeavesNoTransport) {
    // Runs the quit order twice, with and without a stop before the runtime shuts down. In both
    // cases the transport must die with the manager, no more answers may be served, and the port
    // must refuse connections.
    for (bool stopServiceFirst : {true, false}) {
        SCOPED_TRACE(stopServiceFirst ? "service stopped first" : "service left running");
        ApplicationCore core;
        core.main.run(core.manager->startService());
        // A weak pointer, so the test itself does not keep the transport alive.
        std::weak_ptr<HTTPServerTransport> transport =
            core.main.run([&]() -> asio::awaitable<std::shared_ptr<HTTPServerTransport>> {
                co_return core.manager->transport();
            });
        ASSERT_FALSE(transport.expired());
        BusyClients clients(core.port, 4);
        ASSERT_TRUE(eventually([&] { return clients.answers() > 100; }));

        if (stopServiceFirst) core.main.run(core.manager->stopService());
        core.runtime->shutdown();
        // Snapshot taken after the runtime's threads have ended; later answers can only be ones
        // already in flight.
        std::size_t answered = clients.answers();
        std::size_t failed = clients.failures();
        core.manager.reset();
        EXPECT_TRUE(transport.expired()) << "the transport outlived its manager";
        core.runtime.reset();
        // Every client's connection ends; each may still have read one
        // answer that was on its way, but none is served afterwards.
        EXPECT_TRUE(eventually([&] { return clients.failures() >= failed + 4; }));
        // Up to four more answers are allowed, one in flight per client.
        EXPECT_LE(clients.answers(), answered + 4);
        // After the runtime is released, the listener is closed whether or not the service was
        // stopped first.
        EXPECT_TRUE(connectionRefused(core.port));
        // Joins the client threads before core is torn down at the end of this loop pass.
        clients.stop();
    }
}

}  // namespace
}  // namespace brimlet
