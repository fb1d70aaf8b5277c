/*
 * Tests the send-message tool against a script double that records each script it is asked to run
 * and answers by matching text in that script. The fixture helper playMessages sets answers for
 * the running check, the send and the quit. The tests cover argument validation before any script
 * runs and the script text that is built, including escaping. They also cover how send answers
 * become results, when Messages is quit, and contact-name scoring and search over a test chat
 * database.
 */
#include <gtest/gtest.h>

#include "Tools/MessagesContactMatch.h"
#include "Tools/MessagesFixture.h"
#include "Tools/MessagesScripts.h"
#include "Tools/ToolCallHelpers.h"
#include "support/ScriptDouble.h"
#include "support/TestLogging.h"

namespace brimlet::testing {
namespace {

// Substring test on recorded script text; exact equality is kept for the fixed running-check and
// quit scripts.
bool holds(const std::string& script, const std::string& text) { return script.find(text) != std::string::npos; }

// Each test gets a fresh ScriptDouble; tools_ and the database helpers come from MessagesFixture.
class MessagesSendTest : public MessagesFixture {
protected:
    // Messages answers the running check with `running` and every send with `sendAnswer`.
    void playMessages(bool running, const std::string& sendAnswer = "Success") {
        scripts_.answer("System Events", running ? "true" : "false");
        scripts_.answer("send \"", sendAnswer);
        scripts_.answer("quit", "");
    }

    // Wraps plain JSON in the tool-call argument form through args.
    ToolResult send(JSONObject arguments) { return tools_.executeSendMessage(args(std::move(arguments))); }

    ScriptDouble scripts_;
};

TEST_F(MessagesSendTest, RefusesIncompleteRequestsWithoutRunningAScript) {
    struct Case {
        JSONObject arguments;
        const char* answer;
    };
    // A value of the wrong type counts as absent, and an identifier starting with chat needs
    // group_name.
    const Case cases[] = {
        {{{"chat_identifier", "+1555"}}, "Message text is required"},
        {{{"chat_identifier", "+1555"}, {"text", 5}}, "Message text is required"},
        {{{"text", "hi"}}, "Either chat_identifier or contact_name must be provided"},
        {{{"text", "hi"}, {"chat_identifier", 42}}, "Either chat_identifier or contact_name must be provided"},
        {{{"text", "hi"}, {"chat_identifier", "chat1234"}}, "Group name is required for group chats"},
    };
    for (const auto& c : cases) EXPECT_EQ(send(c.arguments), ToolResult::failure(c.answer));
    // Validation comes before the running check, so no script is recorded.
    EXPECT_TRUE(scripts_.scripts().empty());
}

TEST_F(MessagesSendTest, SendsToABuddyOverTheNamedServiceAndQuitsMessagesWhenItWasNotRunning) {
    playMessages(false);
    EXPECT_EQ(send({{"text", "hi"}, {"chat_identifier", "+1234567890"}, {"service_name", "SMS"}}),
              ToolResult::success("Message sent successfully to +1234567890"));
    auto scripts = scripts_.scripts();
    // Check, send, quit: Messages was not running, so it is quit after the send.
    ASSERT_EQ(scripts.size(), 3u);
    EXPECT_EQ(scripts[0], MessagesScripts::runningCheck());
    EXPECT_TRUE(holds(scripts[1], "set targetService to (service 1 whose service type = SMS)")) << scripts[1];
    EXPECT_TRUE(holds(scripts[1], "set targetBuddy to participant \"+1234567890\" of targetService"));
    EXPECT_EQ(scripts[2], MessagesScripts::quit());

    // Only an exact SMS selects SMS; lowercase sms and unknown names fall back to iMessage. The
    // send is second-last because a quit follows.
    for (const char* service : {"sms", "Telegram"}) {
        send({{"text", "hi"}, {"chat_identifier", "+1"}, {"service_name", service}});
        EXPECT_TRUE(holds(scripts_.lastScript(), "quit"));
        auto sent = scripts_.scripts();
        EXPECT_TRUE(holds(sent[sent.size() - 2], "service type = iMessage")) << service;
    }
}

TEST_F(MessagesSendTest, MessagesRunningBeforeStaysRunning) {
    playMessages(true);
    EXPECT_FALSE(send({{"text", "hi"}, {"chat_identifier", "a@example.com"}}).isError);
    // Already running: only the check and the send, with no quit.
    EXPECT_EQ(scripts_.scripts().size(), 2u);
}

TEST_F(MessagesSendTest, GroupChatsAreAddressedByTheirName) {
    playMessages(true);
    EXPECT_EQ(send({{"text", "dinner?"}, {"chat_identifier", "chat1234"}, {"group_name", "Family \"F\""},
                    {"service_name", "SMS"}}),
              ToolResult::success("Message sent successfully to chat1234"));
    auto script = scripts_.lastScript();
    // The group name's inner quotes are backslash-escaped, and a group send names no service.
    EXPECT_TRUE(holds(script, "set targetChat to chat \"Family \\\"F\\\"\"")) << script;
    EXPECT_TRUE(holds(script, "send \"dinner?\" to targetChat"));
    EXPECT_FALSE(holds(script, "service type"));
}

TEST_F(MessagesSendTest, TextAndAddressStayInsideTheirLiterals) {
    playMessages(true);
    // Quotes, backslashes, newline and carriage return are escaped so each value ends inside its
    // own literal.
    send({{"text", "line one\nsays \"hi\" C:\\dir\r"}, {"chat_identifier", "x\" & (do shell script \"id\") & \""}});
    auto script = scripts_.lastScript();
    EXPECT_TRUE(holds(script, R"(send "line one\nsays \"hi\" C:\\dir\r" to targetBuddy)")) << script;
    EXPECT_TRUE(holds(script, R"(participant "x\" & (do shell script \"id\") & \"" of targetService)")) << script;
}

TEST_F(MessagesSendTest, AnErrorAnswerOfMessagesIsReportedWithTheSMSNote) {
    // The Error text is returned as the failure; the SMS service adds a setup note after a blank
    // line.
    playMessages(false, "Error: Can’t get participant.");
    auto sms = send({{"text", "hi"}, {"chat_identifier", "+1555"}, {"service_name", "SMS"}});
    EXPECT_EQ(sms, ToolResult::failure("Error: Can’t get participant.\n\n"
                                       "Note: SMS sending requires iPhone setup. Ensure:\n"
                                       "1. iPhone and Mac signed into same Apple ID\n"
                                       "2. iPhone Settings → Messages → Text Message Forwarding enabled for this Mac\n"
                                       "3. Both devices have Bluetooth/WiFi enabled\n"
                                       "4. iPhone has cellular signal"));
    // The quit still runs after a failed send, since Messages was not running.
    EXPECT_EQ(scripts_.lastScript(), MessagesScripts::quit());  // quit also after an error answer
    // Lowercase sms is not the SMS service, so no note is added.
    EXPECT_EQ(send({{"text", "hi"}, {"chat_identifier", "+1555"}, {"service_name", "sms"}}),
              ToolResult::failure("Error: Can’t get participant."));
}

TEST_F(MessagesSendTest, ScriptFailuresAreReportedWithTheirMessage) {
    // A failing running check is logged and returned with its message, and no send runs after it.
    scripts_.fail("System Events", "Not authorized to send Apple events to System Events.");
    TestLogging::sink().clear();
    EXPECT_EQ(send({{"text", "hi"}, {"chat_identifier", "+1555"}}),
              ToolResult::failure("Failed to send message: Not authorized to send Apple events to System Events."));
    EXPECT_TRUE(TestLogging::sink().containsPrefix("💬 Error sending message: "));
    EXPECT_EQ(scripts_.scripts().size(), 1u);  // one attempt, nothing sent

    ::setenv("BRIMLET_OSASCRIPT", "/nonexistent/osascript", 1);
    EXPECT_EQ(send({{"text", "hi"}, {"chat_identifier", "+1555"}}),
              ToolResult::failure("Failed to send message: Failed to create AppleScript"));
}

// MARK: - Contact names

TEST(MessagesContactMatchTest, ScoresByNameThenIdentifierAndPrefersOneToOneChats) {
    struct Case {
        const char* name;
        const char* display;
        const char* identifier;
        bool group;
        double score;
    };
    // Equal name 1.0, name inside the display name 0.8, inside only the identifier 0.6, else 0.2;
    // a one-to-one chat adds 0.1. 0.2 + 0.1 is written as a sum because the comparison is exact.
    const Case cases[] = {
        {"mira holt", "MIRA HOLT", "+1", false, 1.1}, {"mira holt", "Mira Holt", "chat1", true, 1.0},
        {"mira", "Mira Holt", "+1", false, 0.9},      {"mira", "Mira and friends", "chat1", true, 0.8},
        {"mira", "", "Mira@example.com", false, 0.7}, {"mira", "", "chat-mira", true, 0.6},
        {"ärger", "ÄRGER", "+1", false, 1.1},         {"zed", "Mira", "+1", false, 0.2 + 0.1},
        {"zed", "Mira", "chat1", true, 0.2},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MessagesContactMatch::score(c.name, c.display, c.identifier, c.group), c.score) << c.name;
    // One decimal for whole values, otherwise the shortest text that reads back as the same
    // double.
    EXPECT_EQ(MessagesContactMatch::scoreText(1.0), "1.0");
    EXPECT_EQ(MessagesContactMatch::scoreText(1.1), "1.1");
    EXPECT_EQ(MessagesContactMatch::scoreText(0.2 + 0.1), "0.30000000000000004");
}

TEST_F(MessagesSendTest, AContactNameResolvesToTheBestMatchingChat) {
    // addChat returns the chat id that addMessage uses to link each message to its chat.
    int group = addChat("chat777", "Mira and friends");
    int older = addChat("+1555000001", "Mira Holt");
    int newer = addChat("+1555000002", "Mira H.");
    addMessage({group, "x", "2024-06-03 00:00:00"});
    addMessage({older, "x", "2024-06-01 00:00:00"});
    addMessage({newer, "x", "2024-06-02 00:00:00"});
    playMessages(true);
    TestLogging::sink().clear();
    // Two one-to-one chats hold the name: the one with the newer message wins over the (newer) group chat.
    EXPECT_EQ(send({{"text", "hi"}, {"contact_name", "mira"}}),
              ToolResult::success("Message sent successfully to mira (+1555000002)"));
    EXPECT_TRUE(TestLogging::sink().contains("💬 Found best match for 'mira': Mira H. (+1555000002) with score 0.9"));
    // An equal name beats them all.
    EXPECT_EQ(send({{"text", "hi"}, {"contact_name", "MIRA HOLT"}}),
              ToolResult::success("Message sent successfully to MIRA HOLT (+1555000001)"));
}

TEST_F(MessagesSendTest, AContactNameFoundOnlyInAnIdentifier) {
    addMessage({addChat("holt@example.com", std::nullopt), "x", "2024-06-01 00:00:00"});
    playMessages(true);
    // Holt matches only inside the identifier, scoring 0.7; the reply labels the identifier with
    // the name as given.
    EXPECT_EQ(send({{"text", "hi"}, {"contact_name", "Holt"}}),
              ToolResult::success("Message sent successfully to Holt (holt@example.com)"));
    EXPECT_EQ(send({{"text", "hi"}, {"contact_name", "nobody"}}),
              ToolResult::failure("No existing chat found for contact 'nobody'. Please provide a specific "
                                  "chat_identifier (phone number or email) to start a new conversation."));
}

TEST_F(MessagesSendTest, AContactNameSendsOnlyToAChatThatHoldsItAsWritten) {
    addMessage({addChat("+1555000009", "Named"), "x", "2024-06-05 00:00:00"});
    addMessage({addChat("+1555000008", ""), "x", "2024-06-04 00:00:00"});
    addMessage({addChat("+1555000007", std::nullopt), "x", "2024-06-03 00:00:00"});
    addMessage({addChat("mira@example.com", "Mira Holt"), "x", "2024-06-02 00:00:00"});
    addMessage({addChat("+1555000005", "Back\\slash"), "x", "2024-05-31 00:00:00"});
    playMessages(true);
    const std::string noChat = "'. Please provide a specific chat_identifier (phone number or email) to start a new "
                               "conversation.";
    struct Case {
        std::string name;
        ToolResult answer;
    };
    const Case refused[] = {
        {"", ToolResult::failure("Contact name must not be empty or blank")},
        {" ", ToolResult::failure("Contact name must not be empty or blank")},
        {"\t\n ", ToolResult::failure("Contact name must not be empty or blank")},
        {std::string(1, '\0'), ToolResult::failure("Contact name must not contain a NUL character")},
        {std::string("Mira\0", 5), ToolResult::failure("Contact name must not contain a NUL character")},
        // Pattern characters match only themselves.
        {"%", ToolResult::failure("No existing chat found for contact '%" + noChat)},
        {"_", ToolResult::failure("No existing chat found for contact '_" + noChat)},
        {"_%", ToolResult::failure("No existing chat found for contact '_%" + noChat)},
        {"M_ra", ToolResult::failure("No existing chat found for contact 'M_ra" + noChat)},
        {"\\\\", ToolResult::failure("No existing chat found for contact '\\\\" + noChat)},
    };
    for (const auto& c : refused) EXPECT_EQ(send({{"text", "hi"}, {"contact_name", c.name}}), c.answer) << c.name;
    // Refusals and searches with no chat run no script.
    EXPECT_TRUE(scripts_.scripts().empty());

    // Added after the refusals so that % and _ can be tested against a name that holds a literal
    // %.
    addMessage({addChat("+1555000006", "50% Club"), "x", "2024-06-01 00:00:00"});
    // _ is literal, so 5_% does not match 50% Club.
    EXPECT_EQ(send({{"text", "hi"}, {"contact_name", "5_%"}}),
              ToolResult::failure("No existing chat found for contact '5_%" + noChat));
    EXPECT_TRUE(scripts_.scripts().empty());
    // MIRA matches the display name of the email chat; k\s matches across the single backslash.
    const Case found[] = {
        {"50%", ToolResult::success("Message sent successfully to 50% (+1555000006)")},
        {"k\\s", ToolResult::success("Message sent successfully to k\\s (+1555000005)")},
        {"MIRA", ToolResult::success("Message sent successfully to MIRA (mira@example.com)")},
    };
    for (const auto& c : found) EXPECT_EQ(send({{"text", "hi"}, {"contact_name", c.name}}), c.answer) << c.name;
}

TEST_F(MessagesSendTest, ABlankContactNameBesideAChatIdentifierIsNotUsed) {
    playMessages(true);
    // A contact_name beside an identifier is not searched for and only labels the reply, spaces
    // included.
    EXPECT_EQ(send({{"text", "hi"}, {"chat_identifier", "+1555"}, {"contact_name", " "}}),
              ToolResult::success("Message sent successfully to   (+1555)"));
}

TEST_F(MessagesSendTest, TextHoldingNulIsRefusedBeforeAnyScriptRuns) {
    playMessages(false);
    const std::string nul("a\0b", 3);
    // NUL in the text, the identifier or the group name is refused before the running check.
    const std::string refusal = "Failed to send message: The text holds a NUL character, which a script cannot carry";
    EXPECT_EQ(send({{"text", nul}, {"chat_identifier", "+1555"}}), ToolResult::failure(refusal));
    EXPECT_EQ(send({{"text", "hi"}, {"chat_identifier", nul}}), ToolResult::failure(refusal));
    EXPECT_EQ(send({{"text", "hi"}, {"chat_identifier", "chat1"}, {"group_name", nul}}), ToolResult::failure(refusal));
    EXPECT_TRUE(scripts_.scripts().empty());
}

TEST_F(MessagesSendTest, AFailedQuitAfterASuccessfulSendReportsTheSend) {
    scripts_.answer("System Events", "false");
    scripts_.answer("send \"", "Success");
    // The quit fails, but it is only logged, and the send result stands.
    scripts_.fail("quit", "Messages got an error: User canceled.", -128);
    TestLogging::sink().clear();
    EXPECT_EQ(send({{"text", "hi"}, {"chat_identifier", "+1555"}}),
              ToolResult::success("Message sent successfully to +1555"));
    EXPECT_EQ(scripts_.scripts().size(), 3u);
    EXPECT_TRUE(TestLogging::sink().containsPrefix("💬 Error quitting Messages app after sending: "));
    EXPECT_FALSE(TestLogging::sink().containsPrefix("💬 Error sending message: "));
}

TEST(MessagesSendWithoutDatabaseTest, AGivenIdentifierNeedsNoDatabaseAndAContactSearchReportsItsFailure) {
    ScriptDouble scripts;
    scripts.answer("System Events", "true");
    // Messages reports running, so no quit answer is needed.
    scripts.answer("send", "Success");
    // A database path that does not exist: opening it fails only when a contact search needs it.
    MessagesTools tools("/nonexistent/chat.db");
    EXPECT_EQ(tools.executeSendMessage(args({{"text", "hi"}, {"chat_identifier", "+1"}, {"contact_name", "Ada"}})),
              ToolResult::success("Message sent successfully to Ada (+1)"));
    // With no identifier, the search reports the open error after the contact name.
    EXPECT_EQ(tools.executeSendMessage(args({{"text", "hi"}, {"contact_name", "Ada"}})),
              ToolResult::failure("Error searching for contact 'Ada': Failed to open Messages database: unable to "
                                  "open database file"));
}

}  // namespace
}  // namespace brimlet::testing
