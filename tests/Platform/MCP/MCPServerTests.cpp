/*
 * Drives an MCPServer through handleMessage with JSON-RPC text, running its coroutines on an
 * AsyncTestRunner. The fixture makes a fresh server per test and registers list and call handlers
 * before any message. Tests check that ping and initialize are answered by the server itself and
 * tool requests reach the handlers. They also check the error codes, that notifications and
 * responses get no answer, that a batch gets one array, and that non-UTF-8 tool text is repaired.
 */
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "Platform/MCP/JSONRPCError.h"
#include "Platform/MCP/MCPServer.h"
#include "support/AsyncTestRunner.h"

namespace brimlet {
namespace {

class MCPServerTests : public ::testing::Test {
protected:
    void SetUp() override {
        ServerCapabilities capabilities;
        capabilities.tools = ServerCapabilities::Tools{true};
        server = MCPServer::make(runner.networkExecutor(), "test-server", "9.9", capabilities, {.strict = false});
        // Registration is awaited here, so the handlers are in place before the first message.
        runner.run(server->withListToolsHandler([](const JSONValue&) -> asio::awaitable<ListToolsResult> {
            // Ignores any cursor and returns one tool with no next cursor.
            co_return ListToolsResult{{Tool{"echo", "Echoes", JSONObject{{"type", "object"}}}}};
        }));
        runner.run(server->withCallToolHandler(
            [](const std::string& name, const std::optional<JSONObject>& arguments) -> asio::awaitable<CallToolResult> {
                // A tool's text is bytes from outside (a file, a database, a script's output).
                if (name == "latin1") co_return CallToolResult{{TextContent{"Caf\xe9 \xe2\x82"}}, true};
                // Echoes the name plus compact arguments, or "without", so tests can tell absent
                // arguments from present ones.
                std::string text = name + (arguments ? " with " + JSONValue(*arguments).description() : " without");
                co_return CallToolResult{{TextContent{text}}, false};
            }));
    }

    nlohmann::json answer(const std::string& message) {
        // An empty answer means nothing is sent; it becomes JSON null so tests can check is_null.
        std::string text = runner.run(server->handleMessage(message));
        return text.empty() ? nlohmann::json() : nlohmann::json::parse(text);
    }

    testing::AsyncTestRunner runner;
    std::shared_ptr<MCPServer> server;
};

TEST_F(MCPServerTests, AnswersPingAndKeepsTheIdsKind) {
    EXPECT_EQ(answer(R"({"jsonrpc":"2.0","id":"a1","method":"ping"})"),
              nlohmann::json::parse(R"({"jsonrpc":"2.0","id":"a1","result":{}})"));
    // A numeric id comes back as a number, not a string.
    EXPECT_EQ(answer(R"({"jsonrpc":"2.0","id":7,"method":"ping"})")["id"], 7);
}

TEST_F(MCPServerTests, DispatchesToolRequestsToTheirHandlers) {
    auto list = answer(R"({"jsonrpc":"2.0","id":1,"method":"tools/list","params":{"cursor":"x"}})");
    EXPECT_EQ(list["result"]["tools"][0]["name"], "echo");
    EXPECT_FALSE(list["result"].contains("nextCursor"));
    auto call = answer(R"({"jsonrpc":"2.0","id":2,"method":"tools/call","params":{"name":"echo","arguments":{"a":1}}})");
    EXPECT_EQ(call["result"]["content"][0]["type"], "text");
    EXPECT_EQ(call["result"]["content"][0]["text"], R"(echo with {"a":1})");
    EXPECT_EQ(call["result"]["isError"], false);
    // Params without "arguments" reach the handler as nullopt.
    auto bare = answer(R"({"jsonrpc":"2.0","id":3,"method":"tools/call","params":{"name":"echo"}})");
    EXPECT_EQ(bare["result"]["content"][0]["text"], "echo without");
}

// A tool's text that is not UTF-8 is still its answer, each ill-formed sequence
// written as U+FFFD, with the tool's own error flag.
TEST_F(MCPServerTests, ToolTextNotInUTF8IsAnsweredWithAReplacementCharacter) {
    auto call = answer(R"({"jsonrpc":"2.0","id":4,"method":"tools/call","params":{"name":"latin1"}})");
    ASSERT_TRUE(call.contains("result")) << call.dump();
    // E9 becomes one U+FFFD and the cut E2 82 another; the reply is still a result, not a JSON-RPC
    // error.
    EXPECT_EQ(call["result"]["content"][0]["text"], "Caf\xEF\xBF\xBD \xEF\xBF\xBD");
    EXPECT_EQ(call["result"]["isError"], true);
}

TEST_F(MCPServerTests, ReportsFailuresAsJSONRPCErrors) {
    struct Case {
        const char* message;
        int code;
    };
    // An unknown method gives methodNotFound. A missing name or non-object arguments give
    // invalidParams. A non-string method, a wrong or absent jsonrpc, a non-object message or an
    // empty batch give invalidRequest. Unparsable text gives parseError.
    const Case cases[] = {
        {R"({"jsonrpc":"2.0","id":1,"method":"prompts/list"})", JSONRPCError::methodNotFound},
        {R"({"jsonrpc":"2.0","id":1,"method":"tools/call","params":{}})", JSONRPCError::invalidParams},
        {R"({"jsonrpc":"2.0","id":1,"method":"tools/call","params":{"name":"echo","arguments":[1]}})",
         JSONRPCError::invalidParams},
        {R"({"jsonrpc":"2.0","id":1,"method":5})", JSONRPCError::invalidRequest},
        {R"({"jsonrpc":"1.0","id":1,"method":"ping"})", JSONRPCError::invalidRequest},
        {R"({"id":1,"method":"ping"})", JSONRPCError::invalidRequest},
        {R"("just a string")", JSONRPCError::invalidRequest},
        {R"({not json)", JSONRPCError::parseError},
        {R"([])", JSONRPCError::invalidRequest},
    };
    for (const auto& c : cases) EXPECT_EQ(answer(c.message)["error"]["code"], c.code) << c.message;
}

TEST_F(MCPServerTests, AnswersNothingToNotificationsAndResponses) {
    // No id makes a notification; a message carrying a result is a response.
    EXPECT_TRUE(answer(R"({"jsonrpc":"2.0","method":"notifications/initialized"})").is_null());
    EXPECT_TRUE(answer(R"({"jsonrpc":"2.0","id":5,"result":{}})").is_null());
}

TEST_F(MCPServerTests, AnswersBatchesWithOneArray) {
    // The notification adds no element, while the unknown method adds an error element, so two
    // items remain.
    auto batch = answer(R"([{"jsonrpc":"2.0","id":1,"method":"ping"},
                            {"jsonrpc":"2.0","method":"notifications/initialized"},
                            {"jsonrpc":"2.0","id":2,"method":"nope"}])");
    ASSERT_TRUE(batch.is_array());
    ASSERT_EQ(batch.size(), 2u);
    EXPECT_EQ(batch[0]["id"], 1);
    EXPECT_EQ(batch[1]["error"]["code"], JSONRPCError::methodNotFound);
    // A batch of only notifications gets no answer at all, not an empty array.
    EXPECT_TRUE(answer(R"([{"jsonrpc":"2.0","method":"notifications/initialized"}])").is_null());
}

TEST_F(MCPServerTests, AnswersInitializeItselfWithItsIdentity) {
    // Initialize is answered without a handler: the name comes from make and listChanged from the
    // capabilities.
    auto result = answer(R"({"jsonrpc":"2.0","id":0,"method":"initialize","params":{}})")["result"];
    EXPECT_EQ(result["protocolVersion"], "2024-11-05");
    EXPECT_EQ(result["serverInfo"]["name"], "test-server");
    EXPECT_EQ(result["capabilities"]["tools"]["listChanged"], true);
}

}  // namespace
}  // namespace brimlet
