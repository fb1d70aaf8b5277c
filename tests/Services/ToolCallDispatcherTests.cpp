/*
 * Tests how ToolCallDispatcher answers a tool call and how ServerInfoTool writes its report.
 * handle takes a weak pointer to the manager, a tool name and optional JSON arguments;
 * fixture.runner.run drives it to a CallToolResult. Before any body runs, handle refuses a missing
 * manager, then an unknown or disabled name, then an argument of the wrong JSON kind. execute runs
 * one registered tool's body on the given executor. It turns a thrown DomainError into the tool's
 * errorPrefix plus the message and logs errorLogText with the error's full description. A failure
 * the body returns itself goes out unchanged and unlogged.
 */
#include <gtest/gtest.h>

#include "Platform/Foundation/DomainError.h"
#include "Services/ServerInfoTool.h"
#include "Services/ToolCallDispatcher.h"
#include "Services/ToolCatalog.h"
#include "support/ScriptDouble.h"
#include "support/ServiceFixture.h"
#include "support/TestLogging.h"

namespace brimlet {
namespace {

// at(0) throws on a result with no content instead of reading past its end.
std::string text(const CallToolResult& result) { return result.content.at(0).text; }

TEST(ToolCallDispatcherTests, AnswersUnknownAndDisabledToolsWithErrors) {
    testing::ServiceFixture fixture;
    struct Case {
        std::string name;
        std::string answer;
    };
    // Names must match exactly, so a capital letter or a leading space makes a name unknown, and
    // the empty name leaves nothing after the colon. Names the catalog holds whose feature the
    // fixture leaves off answer "Tool not enabled".
    const Case cases[] = {
        {"no_such_tool", "Unknown tool: no_such_tool"},
        {"Calendar_list", "Unknown tool: Calendar_list"},
        {" calendar_list", "Unknown tool:  calendar_list"},
        {"", "Unknown tool: "},
        {"notes_search", "Tool not enabled: notes_search"},
        {"music_play", "Tool not enabled: music_play"},
    };
    for (const auto& c : cases) {
        // With no arguments given, only the name decides the answer.
        auto result = fixture.runner.run(ToolCallDispatcher::handle(fixture.manager, c.name, std::nullopt));
        EXPECT_EQ(text(result), c.answer);
        EXPECT_TRUE(result.isError);
    }
    // Only the unknown name is checked in the log; the sink is not cleared between cases.
    EXPECT_TRUE(testing::TestLogging::sink().contains("❌ Unknown tool requested: no_such_tool"));
}

TEST(ToolCallDispatcherTests, AnswersServiceUnavailableWithoutTheManager) {
    testing::AsyncTestRunner runner;
    // An empty weak_ptr stands for a manager that is gone; even the always-known server_info is
    // then answered as unavailable.
    auto result = runner.run(ToolCallDispatcher::handle(std::weak_ptr<MCPServiceManager>(), "server_info", std::nullopt));
    EXPECT_EQ(text(result), "Service unavailable");
    EXPECT_TRUE(result.isError);
}

TEST(ToolCallDispatcherTests, LogsArgumentNamesButNotTheirValues) {
    testing::ServiceFixture fixture;
    // Cleared so texts holds only this call's lines.
    testing::TestLogging::sink().clear();
    JSONObject arguments{{"message", "a private text"}, {"to", "someone"}};
    fixture.runner.run(ToolCallDispatcher::handle(fixture.manager, "server_info", arguments));
    auto texts = testing::TestLogging::sink().texts("MCPServiceManager");
    // Only the keys are logged, quoted, in brackets and in the object's order; no value text may
    // appear on any line.
    EXPECT_NE(std::find(texts.begin(), texts.end(), "   Arguments: [\"message\", \"to\"]"), texts.end());
    for (const auto& line : texts) EXPECT_EQ(line.find("a private text"), std::string::npos) << line;
    EXPECT_NE(std::find(texts.begin(), texts.end(), "ℹ️ Executing server_info tool"), texts.end());
}

TEST(ToolCallDispatcherTests, TurnsWhatABodyThrowsIntoItsErrorPrefix) {
    testing::AsyncTestRunner runner;
    ComponentLogger logger("DispatchProbe");
    const RegisteredTool& tool = *ToolCatalog::find("calendar_list_events");
    testing::TestLogging::sink().clear();

    // The answer takes the tool's errorPrefix ("Error listing events: ") plus the error's message.
    // The log line takes errorLogText followed by the description "Error Domain=… Code=… \"…\"".
    auto thrown = runner.run(ToolCallDispatcher::execute(
        tool, [](const ToolArguments&) -> ToolResult { throw DomainError("EventKitTools", 3, "calendar is gone"); },
        std::nullopt, runner.toolExecutor(), logger));
    EXPECT_EQ(text(thrown), "Error listing events: calendar is gone");
    EXPECT_TRUE(thrown.isError);
    auto logged = testing::TestLogging::sink().texts("DispatchProbe");
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_EQ(logged[0], "❌ List events error: Error Domain=EventKitTools Code=3 \"calendar is gone\"");

    // An empty message leaves the bare prefix, trailing space included.
    auto empty = runner.run(ToolCallDispatcher::execute(
        tool, [](const ToolArguments&) -> ToolResult { throw DomainError("X", 1, ""); }, std::nullopt,
        runner.toolExecutor(), logger));
    EXPECT_EQ(text(empty), "Error listing events: ");

    // Absent arguments convert to false, so the body answers "without".
    auto own = runner.run(ToolCallDispatcher::execute(
        tool, [](const ToolArguments& arguments) { return ToolResult::failure(arguments ? "with" : "without"); },
        std::nullopt, runner.toolExecutor(), logger));
    EXPECT_EQ(text(own), "without");
    EXPECT_TRUE(own.isError);
    // The sink was not cleared after the first call: the first throw logged 1 line, the second 1
    // more and the returned failure 0, so 2 in all.
    EXPECT_EQ(testing::TestLogging::sink().texts("DispatchProbe").size(), 2u) << "a body's own failure logs nothing";
}

// An argument of the wrong JSON kind is refused by name before the body runs,
// so nothing is sent or made without it; a body would read it as absent.
TEST(ToolCallDispatcherTests, RefusesArgumentsOfTheWrongKindBeforeAnythingIsSent) {
    testing::ScriptDouble scripts;
    scripts.answer("make new outgoing message", "true");
    testing::ServiceFixture fixture;
    // These features are enabled so each tool passes the enabled check and reaches the argument
    // check.
    fixture.setEnabledFeatures({BrimletFeature::mail, BrimletFeature::notes, BrimletFeature::messages});
    const JSONObject mail{{"to", JSONArray{"a@b.example"}}, {"subject", "Hi"}, {"content", "Body"}};
    // Takes the object by value, so every case starts from the same well-formed mail with one key
    // changed.
    auto with = [](JSONObject arguments, const std::string& name, JSONValue value) {
        arguments[name] = std::move(value);
        return arguments;
    };
    struct Case {
        std::string tool;
        JSONObject arguments;
        std::string answer;
    };
    // Items are counted from 1, so 42 at the second place is "item 2". A whole-valued 5.0 is still
    // refused where an integer is asked.
    const Case cases[] = {
        {"mail_send", with(mail, "cc", "c@d.example"), "Invalid parameter: cc must be an array of strings, not a string"},
        {"mail_send", with(mail, "cc", JSONObject{{"address", "c@d.example"}}),
         "Invalid parameter: cc must be an array of strings, not an object"},
        {"mail_send", with(mail, "from_account", 2), "Invalid parameter: from_account must be a string, not an integer"},
        {"mail_send", with(mail, "from_account", JSONArray{"Work"}),
         "Invalid parameter: from_account must be a string, not an array"},
        {"mail_send", with(mail, "to", JSONArray{"a@b.example", 42}),
         "Invalid parameter: to must be an array of strings, and its item 2 is an integer"},
        {"notes_create", {{"content", "Body"}, {"title", 12}}, "Invalid parameter: title must be a string, not an integer"},
        {"notes_create", {{"content", "Body"}, {"title", JSONArray{"Plan"}}},
         "Invalid parameter: title must be a string, not an array"},
        {"messages_send", {{"text", "hi"}, {"chat_identifier", "+15550001"}, {"service_name", 1}},
         "Invalid parameter: service_name must be a string, not an integer"},
        {"notes_search", {{"limit", 5.0}}, "Invalid parameter: limit must be an integer, not a floating-point number"},
    };
    for (const auto& c : cases) {
        auto result = fixture.runner.run(ToolCallDispatcher::handle(fixture.manager, c.tool, c.arguments));
        EXPECT_EQ(text(result), c.answer) << c.tool;
        EXPECT_TRUE(result.isError) << c.tool;
    }
    // None of the refused calls reached a script.
    EXPECT_TRUE(scripts.scripts().empty()) << "a refused call ran a script";

    // Well-formed calls work as before: a missing argument keeps the tool's
    // own answer, a null is an argument not given.
    auto missing = fixture.runner.run(ToolCallDispatcher::handle(fixture.manager, "mail_send", with(mail, "to", nullptr)));
    // A null "to" counts as not given, so the tool's own check answers with its full list of
    // required parameters.
    EXPECT_EQ(text(missing), "Missing required parameters: to, subject, content");
    auto sent = fixture.runner.run(ToolCallDispatcher::handle(
        fixture.manager, "mail_send", with(with(mail, "cc", JSONArray{"c@d.example"}), "from_account", nullptr)));
    // A null from_account is simply absent and an array cc passes; exactly one script ran and it
    // carries the cc address.
    EXPECT_EQ(text(sent), "Email sent successfully to a@b.example");
    EXPECT_FALSE(sent.isError);
    ASSERT_EQ(scripts.scripts().size(), 1u);
    EXPECT_NE(scripts.lastScript().find("c@d.example"), std::string::npos);
}

TEST(ServerInfoToolTests, ReportsTheServerInFifteenLines) {
    // The feature lines follow a fixed order of all 8 features, not the set's order, and the count
    // is enabled over 8.
    std::string info = ServerInfoTool::serverInfoText("1.0", 8086, 0, ServiceState::running(),
                                                      {BrimletFeature::reminders, BrimletFeature::calendar});
    EXPECT_EQ(info,
              "Server: brimlet-mcp-server\nVersion: 1.0\nPort: 8086\nActive Sessions: 0\nStatus: running\n"
              "Features Enabled: 2/8\n\nReminders Tools: ✅ Enabled\nCalendar Tools: ✅ Enabled\n"
              "MusicKit Tools: ⚪ Disabled\nWeatherKit Tools: ⚪ Disabled\nNotes Tools: ⚪ Disabled\n"
              "Mail Tools: ⚪ Disabled\nMapKit Tools: ⚪ Disabled\nMessages Tools: ⚪ Disabled");
    // The port is printed as given, even negative. An error state's text is quoted with its quote
    // and newline escaped as \" and \n.
    std::string failed = ServerInfoTool::serverInfoText("unknown", -5, 0, ServiceState::error("bind \"x\"\n"), {});
    EXPECT_NE(failed.find("Port: -5\n"), std::string::npos);
    EXPECT_NE(failed.find("Status: error(\"bind \\\"x\\\"\\n\")\n"), std::string::npos);
    EXPECT_NE(failed.find("Features Enabled: 0/8"), std::string::npos);
}

TEST(ServerInfoToolTests, AnswersThroughTheDispatcherWithoutErrorFlag) {
    testing::ServiceFixture fixture;
    // server_info ignores the extra argument "x"; the fixture's manager reports version 1.0, port
    // 8086 and a stopped state.
    auto result = fixture.runner.run(ToolCallDispatcher::handle(fixture.manager, "server_info", JSONObject{{"x", 1}}));
    EXPECT_FALSE(result.isError);
    EXPECT_EQ(text(result).rfind("Server: brimlet-mcp-server\nVersion: 1.0\nPort: 8086\n", 0), 0u);
    EXPECT_NE(text(result).find("Status: stopped"), std::string::npos);
    // The log joins the report's lines with " | ", so the blank line becomes an empty segment
    // between two bars.
    EXPECT_TRUE(testing::TestLogging::sink().containsPrefix(
        "✅ Server info response: Server: brimlet-mcp-server | Version: 1.0 | Port: 8086 | Active Sessions: 0 | "
        "Status: stopped | Features Enabled: 2/8 |  | Reminders Tools: ✅ Enabled"));
}

}  // namespace
}  // namespace brimlet
