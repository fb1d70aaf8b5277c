#include <asio/ip/tcp.hpp>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "Platform/HTTP/HTTPTestClient.h"
#include "Services/HTTPServerTransport.h"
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
    auto prompts = service.post(R"({"jsonrpc":"2.0","id":2,"method":"prompts/list"})", first);
    EXPECT_EQ(nlohmann::json::parse(prompts.body)["error"]["code"], -32601);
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
