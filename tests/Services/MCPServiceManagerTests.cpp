#include <atomic>
#include <thread>

#include <asio/ip/tcp.hpp>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "Platform/HTTP/HTTPTestClient.h"
#include "Services/HTTPServerTransport.h"
#include "support/ScriptDouble.h"
#include "support/ServiceFixture.h"
#include "support/TestLogging.h"

namespace brimlet {
namespace {

using testing::HTTPTestClient;
using testing::rawRequest;

std::string defaultsWithPort(int port) {
    return R"({"BrimletMCPPort": )" + std::to_string(port) + "}";
}

class RunningService {
public:
    explicit RunningService(const std::string& defaults = "") : port(testing::freeLoopbackPort()),
        fixture(defaults.empty() ? defaultsWithPort(port) : defaults) {}

    testing::HTTPTestResponse post(const std::string& body, const std::string& sessionId = {}) {
        HTTPTestClient client(static_cast<unsigned short>(port));
        std::vector<std::pair<std::string, std::string>> fields{{"Content-Type", "application/json"}};
        if (!sessionId.empty()) fields.emplace_back("Mcp-Session-Id", sessionId);
        return client.request(rawRequest("POST", "/mcp", fields, body));
    }

    std::string initialize() {
        return *post(R"({"jsonrpc":"2.0","id":0,"method":"initialize","params":{}})").header("Mcp-Session-Id");
    }

    testing::HTTPTestResponse callTool(const std::string& name, const std::string& sessionId, int id = 1) {
        return post(R"({"jsonrpc":"2.0","id":)" + std::to_string(id) + R"(,"method":"tools/call","params":{"name":")" +
                        name + R"("}})",
                    sessionId);
    }

    testing::HTTPTestResponse deleteSession(const std::string& sessionId) {
        HTTPTestClient client(static_cast<unsigned short>(port));
        return client.request(rawRequest("DELETE", "/mcp", {{"Mcp-Session-Id", sessionId}}));
    }

    int port;
    testing::ServiceFixture fixture;
};

TEST(MCPServiceManagerTests, StartsStopsAndStartsAgainOnTheStoredPort) {
    RunningService service;
    auto& fixture = service.fixture;
    EXPECT_TRUE(fixture.state().is(ServiceState::Case::stopped));
    fixture.runner.run(fixture.manager->startService());
    EXPECT_TRUE(fixture.state().is(ServiceState::Case::running));
    std::string address = "http://localhost:" + std::to_string(service.port) + "/mcp";
    EXPECT_EQ(fixture.onMain([&] { return fixture.manager->serverInfo(); }), "MCP Server running on " + address);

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
    EXPECT_NE(fixture.onMain([&] { return fixture.manager->transport(); }), firstTransport);
    EXPECT_EQ(service.post(R"({"jsonrpc":"2.0","id":1,"method":"initialize"})").status, 200);
}

TEST(MCPServiceManagerTests, AStartOnABusyPortFailsWithTheReasonAndMayBeRetried) {
    RunningService service;
    auto& fixture = service.fixture;
    {
        asio::io_context context;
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
    for (const char* stored : {R"({"BrimletMCPPort": 70000})", R"({"BrimletMCPPort": -5})"}) {
        testing::ServiceFixture fixture(stored);
        fixture.runner.run(fixture.manager->startService());
        EXPECT_TRUE(fixture.state().is(ServiceState::Case::error)) << stored;
    }
    testing::ServiceFixture unset("{}");
    EXPECT_EQ(unset.onMain([&] { return unset.manager->servicePort(); }), 8086);
}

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
    EXPECT_EQ(infoBody["result"]["content"][0]["text"].get<std::string>().rfind("Server: brimlet-mcp-server", 0), 0u);
    EXPECT_EQ(listBody["id"], 1);
    EXPECT_EQ(listBody["result"]["tools"][0]["name"], "server_info");
    EXPECT_EQ(listBody["result"]["tools"].size(), 12u);
    auto ping = service.post(R"({"jsonrpc":"2.0","id":"p","method":"ping"})", first);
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
    service.fixture.setEnabledFeatures({});
    auto list = nlohmann::json::parse(service.post(R"({"jsonrpc":"2.0","id":3,"method":"tools/list"})", sessionId).body);
    EXPECT_EQ(list["result"]["tools"].size(), 1u) << "server_info only";
    auto call = nlohmann::json::parse(service.callTool("calendar_list_events", sessionId).body);
    EXPECT_EQ(call["result"]["content"][0]["text"], "Tool not enabled: calendar_list_events");
    service.fixture.setEnabledFeatures({BrimletFeature::calendar});
    list = nlohmann::json::parse(service.post(R"({"jsonrpc":"2.0","id":4,"method":"tools/list"})", sessionId).body);
    EXPECT_EQ(list["result"]["tools"].size(), 12u);
}

// A tool call whose script takes 3 s, in its own session and thread.
class SlowCall {
public:
    SlowCall(RunningService& service, testing::ScriptDouble& scripts, const std::string& sessionId)
        : thread_([&service, sessionId, this] {
              try {
                  status_ = service.callTool("mail_get_accounts", sessionId).status;
              } catch (const std::exception&) {
                  status_ = -1;  // no answer
              }
              answered_ = true;
          }) {
        for (int attempt = 0; attempt < 1000 && scripts.scripts().empty(); ++attempt)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ~SlowCall() { join(); }

    bool answered() const { return answered_; }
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
    scripts.addReply({.output = "", .sleepSeconds = 3});
    RunningService service;
    service.fixture.setEnabledFeatures({BrimletFeature::calendar, BrimletFeature::mail});
    service.fixture.runner.run(service.fixture.manager->startService());
    std::string slowSession = service.initialize();
    std::string otherSession = service.initialize();

    SlowCall slow(service, scripts, slowSession);
    ASSERT_FALSE(scripts.scripts().empty()) << "the slow script started";
    auto info = nlohmann::json::parse(service.callTool("server_info", otherSession).body);
    EXPECT_FALSE(slow.answered()) << "server_info waited for the slow call of another session";
    std::string text = info["result"]["content"][0]["text"];
    EXPECT_NE(text.find("\nActive Sessions: 2\n"), std::string::npos) << text;
    EXPECT_EQ(slow.join(), 200);
}

TEST(MCPServiceManagerTests, ARequestWhoseSessionEndsWhileItsToolRunsIsAnswered500) {
    testing::ScriptDouble scripts;
    scripts.addReply({.output = "", .sleepSeconds = 3});
    RunningService service;
    service.fixture.setEnabledFeatures({BrimletFeature::mail});
    service.fixture.runner.run(service.fixture.manager->startService());
    std::string sessionId = service.initialize();

    SlowCall slow(service, scripts, sessionId);
    ASSERT_FALSE(scripts.scripts().empty()) << "the slow script started";
    EXPECT_EQ(service.deleteSession(sessionId).status, 200);
    EXPECT_EQ(slow.join(), 500);
}

TEST(MCPServiceManagerTests, BroadcastsReachEventStreamsAndAClosedStreamMayBeReopened) {
    RunningService service;
    auto& fixture = service.fixture;
    fixture.runner.run(fixture.manager->startService());
    std::string sessionId = service.initialize();
    auto transport = fixture.onMain([&] { return fixture.manager->transport(); });
    fixture.runner.run(transport->send(R"({"jsonrpc":"2.0","method":"notifications/tools/list_changed"})"));
    {
        HTTPTestClient stream(static_cast<unsigned short>(service.port));
        stream.send(rawRequest("GET", "/mcp", {{"Mcp-Session-Id", sessionId}}));
        auto head = stream.readHead();
        EXPECT_EQ(head.status, 200);
        EXPECT_EQ(head.header("Content-Type"), "text/event-stream");
        EXPECT_EQ(stream.readChunk(), "data: {\"jsonrpc\":\"2.0\",\"method\":\"notifications/tools/list_changed\"}\n\n");
    }  // the client leaves while the stream waits for more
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

}  // namespace
}  // namespace brimlet
