/*
 * Tests the send-message tool against a script double that records each script it is asked to run
 * and answers by matching text in that script. A send may run up to three scripts: a running check
 * through System Events, the send itself, and a quit. The fixture helper playMessages sets the
 * answers for all three. Tests check that arguments are validated before any script runs, the
 * script text that is built, how answers become a ToolResult, and that Messages is quit only when
 * it was not running. They also cover contact-name search over a test chat database and two
 * overlapping sends.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <set>
#include <thread>

#include "Platform/Foundation/UTF8.h"
#include "Tools/Common/ToolCallHelpers.h"
#include "Tools/Messages/MessagesContactMatch.h"
#include "Tools/Messages/MessagesFixture.h"
#include "Tools/Messages/MessagesScripts.h"
#include "support/ScriptDouble.h"
#include "support/TestLogging.h"

namespace brimlet::testing {
namespace {

// Substring test on recorded script text; whole-script equality is asserted only for the fixed
// running-check and quit scripts.
bool holds(const std::string& script, const std::string& text) { return script.find(text) != std::string::npos; }

// Each test gets a fresh ScriptDouble; the tool under test, tools_, and the database helpers
// addChat, addMessage and execute come from MessagesFixture.
class MessagesSendTest : public MessagesFixture {
protected:
    // Messages answers the running check with `running` and every send with `sendAnswer`.
    void playMessages(bool running, const std::string& sendAnswer = "Success") {
        scripts_.answer("System Events", running ? "true" : "false");
        scripts_.answer("send \"", sendAnswer);
        scripts_.answer("quit", "");
    }

    // Wraps the plain JSON in the tool-call argument form through args, so each test writes only
    // the fields it cares about.
    ToolResult send(JSONObject arguments) { return tools_.executeSendMessage(args(std::move(arguments))); }

    ScriptDouble scripts_;
};

TEST_F(MessagesSendTest, RefusesIncompleteRequestsWithoutRunningAScript) {
    struct Case {
        JSONObject arguments;
        const char* answer;
    };
    // A value of the wrong type counts as absent: text 5 gives the missing-text answer, and an
    // identifier of 42 gives the missing-address answer. An identifier starting with chat is
    // treated as a group chat and needs group_name.
    const Case cases[] = {
        {{{"chat_identifier", "+1555"}}, "Message text is required"},
        {{{"chat_identifier", "+1555"}, {"text", 5}}, "Message text is required"},
        {{{"text", "hi"}}, "Either chat_identifier or contact_name must be provided"},
        {{{"text", "hi"}, {"chat_identifier", 42}}, "Either chat_identifier or contact_name must be provided"},
        {{{"text", "hi"}, {"chat_identifier", "chat1234"}}, "Group name is required for group chats"},
    };
    for (const auto& c : cases) EXPECT_EQ(send(c.arguments), ToolResult::failure(c.answer));
    // Every refusal comes before the running check, so the double has recorded nothing.
    EXPECT_TRUE(scripts_.scripts().empty());
}

TEST_F(MessagesSendTest, SendsToABuddyOverTheNamedServiceAndQuitsMessagesWhenItWasNotRunning) {
    // Messages reports not running, so the expected run is check, send, quit: three scripts.
    playMessages(false);
    EXPECT_EQ(send({{"text", "hi"}, {"chat_identifier", "+1234567890"}, {"service_name", "SMS"}}),
              ToolResult::success("Message sent successfully to +1234567890"));
    auto scripts = scripts_.scripts();
    ASSERT_EQ(scripts.size(), 3u);
    EXPECT_EQ(scripts[0], MessagesScripts::runningCheck());
    // A service_name of exactly SMS selects the SMS service by its service type.
    EXPECT_TRUE(holds(scripts[1], "set targetService to (service 1 whose service type = SMS)")) << scripts[1];
    EXPECT_TRUE(holds(scripts[1], "set targetBuddy to participant \"+1234567890\" of targetService"));
    EXPECT_EQ(scripts[2], MessagesScripts::quit());

    // The match is case-sensitive: lowercase sms, like an unknown service, falls back to iMessage.
    // The send is the second-last script because a quit still follows it.
    for (const char* service : {"sms", "Telegram"}) {
        send({{"text", "hi"}, {"chat_identifier", "+1"}, {"service_name", service}});
        EXPECT_TRUE(holds(scripts_.lastScript(), "quit"));
        auto sent = scripts_.scripts();
        EXPECT_TRUE(holds(sent[sent.size() - 2], "service type = iMessage")) << service;
    }
}

TEST_F(MessagesSendTest, MessagesRunningBeforeStaysRunning) {
    // With Messages already running, only the check and the send run: two scripts and no quit.
    playMessages(true);
    EXPECT_FALSE(send({{"text", "hi"}, {"chat_identifier", "a@example.com"}}).isError);
    EXPECT_EQ(scripts_.scripts().size(), 2u);
}

TEST_F(MessagesSendTest, GroupChatsAreAddressedByTheirName) {
    playMessages(true);
    EXPECT_EQ(send({{"text", "dinner?"}, {"chat_identifier", "chat1234"}, {"group_name", "Family \"F\""},
                    {"service_name", "SMS"}}),
              ToolResult::success("Message sent successfully to chat1234"));
    auto script = scripts_.lastScript();
    // The group name goes into a quoted chat reference with its inner quotes backslash-escaped. A
    // group send names no service, so SMS is ignored here.
    EXPECT_TRUE(holds(script, "set targetChat to chat \"Family \\\"F\\\"\"")) << script;
    EXPECT_TRUE(holds(script, "send \"dinner?\" to targetChat"));
    EXPECT_FALSE(holds(script, "service type"));
}

TEST_F(MessagesSendTest, TextAndAddressStayInsideTheirLiterals) {
    playMessages(true);
    // Newline, carriage return, quotes and backslashes must be written as escapes, so that the
    // text and the identifier each end inside their own string literal and nothing in them becomes
    // script code.
    send({{"text", "line one\nsays \"hi\" C:\\dir\r"}, {"chat_identifier", "x\" & (do shell script \"id\") & \""}});
    auto script = scripts_.lastScript();
    EXPECT_TRUE(holds(script, R"(send "line one\nsays \"hi\" C:\\dir\r" to targetBuddy)")) << script;
    EXPECT_TRUE(holds(script, R"(participant "x\" & (do shell script \"id\") & \"" of targetService)")) << script;
}

TEST_F(MessagesSendTest, AnErrorAnswerOfMessagesIsReportedWithTheSMSNote) {
    // The send answer itself is an Error text here. It is passed back as the failure; for the SMS
    // service a setup note follows after a blank line.
    playMessages(false, "Error: Can’t get participant.");
    auto sms = send({{"text", "hi"}, {"chat_identifier", "+1555"}, {"service_name", "SMS"}});
    EXPECT_EQ(sms, ToolResult::failure("Error: Can’t get participant.\n\n"
                                       "Note: SMS sending requires iPhone setup. Ensure:\n"
                                       "1. iPhone and Mac signed into same Apple ID\n"
                                       "2. iPhone Settings → Messages → Text Message Forwarding enabled for this Mac\n"
                                       "3. Both devices have Bluetooth/WiFi enabled\n"
                                       "4. iPhone has cellular signal"));
    // Messages was not running, so the quit still runs after a failed send.
    EXPECT_EQ(scripts_.lastScript(), MessagesScripts::quit());  // quit also after an error answer
    // Lowercase sms is not the SMS service, so no note is added.
    EXPECT_EQ(send({{"text", "hi"}, {"chat_identifier", "+1555"}, {"service_name", "sms"}}),
              ToolResult::failure("Error: Can’t get participant."));
}

// Only "Success" from the send script is a message sent; any other answer is
// a failure that says what came back, written as UTF-8 whatever the bytes.
TEST_F(MessagesSendTest, ASendIsAnsweredAsSentOnlyWhenTheScriptAnswersSuccess) {
    struct Case {
        std::string answer;
        std::string shown;  // empty: sent
    };
    // An empty answer, a near miss such as Success! and any other words all fail, with the answer
    // shown in quotes. Bytes that are not valid UTF-8 come back replaced in the shown text.
    const Case cases[] = {
        {"", "\"\""},
        {"false", "\"false\""},
        {"maybe", "\"maybe\""},
        {"Success!", "\"Success!\""},
        {"sent \xff\xfe", "\"sent \xEF\xBF\xBD\xEF\xBF\xBD\""},
        {"Success", ""},
    };
    for (const auto& c : cases) {
        // A fresh double per case holds only this case's two answers; Messages reports running, so
        // no quit answer is needed.
        ScriptDouble scripts;
        scripts.answer("System Events", "true");
        scripts.answer("send \"", c.answer);
        ToolResult result = send({{"text", "hi"}, {"chat_identifier", "+1555"}});
        // An empty shown marks the one case expected to succeed.
        if (c.shown.empty()) {
            EXPECT_FALSE(result.isError);
            EXPECT_EQ(result.text, "Message sent successfully to +1555");
            continue;
        }
        EXPECT_TRUE(result.isError) << c.answer;
        EXPECT_EQ(result.text, "Failed to send message: Messages did not confirm that the message was sent (the "
                               "script answered " + c.shown + ")");
        // The replacement of the invalid bytes keeps the failure text valid UTF-8.
        EXPECT_TRUE(isValidUTF8(result.text)) << c.answer;
    }
}

TEST_F(MessagesSendTest, ScriptFailuresAreReportedWithTheirMessage) {
    // A failing running check stops the call: it is logged with the sending-error prefix and
    // returned with its message, and no send runs.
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
    // As the cases show, the score is 1.0 for a name equal to the display name ignoring case, 0.8
    // for a name inside the display name, 0.6 for a name inside only the identifier, and 0.2
    // otherwise. A one-to-one chat adds 0.1 to each. Case folding covers non-ASCII letters, as the
    // ärger case shows.
    const Case cases[] = {
        {"mira holt", "MIRA HOLT", "+1", false, 1.1}, {"mira holt", "Mira Holt", "chat1", true, 1.0},
        {"mira", "Mira Holt", "+1", false, 0.9},      {"mira", "Mira and friends", "chat1", true, 0.8},
        {"mira", "", "Mira@example.com", false, 0.7}, {"mira", "", "chat-mira", true, 0.6},
        {"ärger", "ÄRGER", "+1", false, 1.1},         {"zed", "Mira", "+1", false, 0.2 + 0.1},
        {"zed", "Mira", "chat1", true, 0.2},
    };
    // Exact double comparison, so the expected 0.3 case is written as 0.2 + 0.1, which is not the
    // same double as 0.3.
    for (const auto& c : cases)
        EXPECT_EQ(MessagesContactMatch::score(c.name, c.display, c.identifier, c.group), c.score) << c.name;
    // scoreText prints the shortest text that reads back as the same double, keeping one decimal
    // for whole values: 1.0 gives "1.0", and 0.2 + 0.1 gives its full digits.
    EXPECT_EQ(MessagesContactMatch::scoreText(1.0), "1.0");
    EXPECT_EQ(MessagesContactMatch::scoreText(1.1), "1.1");
    EXPECT_EQ(MessagesContactMatch::scoreText(0.2 + 0.1), "0.30000000000000004");
}

// Each scenario is a database of chats, each with one message at the given time, and the
// contact names sent to there with the answers they get; only a send runs scripts.
TEST_F(MessagesSendTest, AContactNameSendsToTheBestMatchingChatThatHoldsItAsWritten) {
    struct Chat {
        std::string identifier;
        std::optional<std::string> displayName;
        std::string lastMessageAt;
    };
    struct Send {
        std::string name;
        ToolResult answer;
    };
    struct Scenario {
        const char* what;
        std::vector<Chat> chats;
        std::vector<Send> sends;
    };
    // A sent answer names the contact as given, then the chosen identifier in parentheses.
    const auto sent = [](const std::string& text) { return ToolResult::success("Message sent successfully to " + text); };
    const auto noChat = [](const std::string& name) {
        return ToolResult::failure("No existing chat found for contact '" + name +
                                   "'. Please provide a specific chat_identifier (phone number or email) to start a "
                                   "new conversation.");
    };
    // A named chat, a chat with an empty name, one with a null name, a named email chat and a name
    // holding one backslash. None of them holds % or _, so those characters in a search can only
    // match nothing.
    const std::vector<Chat> assorted{
        {"+1555000009", "Named", "2024-06-05 00:00:00"},
        {"+1555000008", "", "2024-06-04 00:00:00"},
        {"+1555000007", std::nullopt, "2024-06-03 00:00:00"},
        {"mira@example.com", "Mira Holt", "2024-06-02 00:00:00"},
        {"+1555000005", "Back\\slash", "2024-05-31 00:00:00"},
    };
    // withPercent adds a chat whose name holds a percent sign, so that a literal % and a literal _
    // can be told apart.
    std::vector<Chat> withPercent = assorted;
    withPercent.push_back({"+1555000006", "50% Club", "2024-06-01 00:00:00"});
    const std::vector<Scenario> scenarios{
        {"two one-to-one chats hold the name: the newer one wins over the (newer) group chat; an equal name beats "
         "them all",
         {{"chat777", "Mira and friends", "2024-06-03 00:00:00"},
          {"+1555000001", "Mira Holt", "2024-06-01 00:00:00"},
          {"+1555000002", "Mira H.", "2024-06-02 00:00:00"}},
         {{"mira", sent("mira (+1555000002)")}, {"MIRA HOLT", sent("MIRA HOLT (+1555000001)")}}},
        {"a name found only in an identifier",
         {{"holt@example.com", std::nullopt, "2024-06-01 00:00:00"}},
         {{"Holt", sent("Holt (holt@example.com)")}, {"nobody", noChat("nobody")}}},
        {"blank names and names holding NUL are refused; pattern characters match only themselves",
         assorted,
         {{"", ToolResult::failure("Contact name must not be empty or blank")},
          {" ", ToolResult::failure("Contact name must not be empty or blank")},
          {"\t\n ", ToolResult::failure("Contact name must not be empty or blank")},
          {std::string(1, '\0'), ToolResult::failure("Contact name must not contain a NUL character")},
          {std::string("Mira\0", 5), ToolResult::failure("Contact name must not contain a NUL character")},
          {"%", noChat("%")},
          {"_", noChat("_")},
          {"_%", noChat("_%")},
          {"M_ra", noChat("M_ra")},
          {"\\\\", noChat("\\\\")}}},
        {"names holding pattern characters find the chats that hold them as written",
         withPercent,
         {{"5_%", noChat("5_%")},
          {"50%", sent("50% (+1555000006)")},
          {"k\\s", sent("k\\s (+1555000005)")},
          {"MIRA", sent("MIRA (mira@example.com)")}}},
    };
    // Messages reports running, so each successful send runs two scripts.
    playMessages(true);
    TestLogging::sink().clear();
    for (const auto& scenario : scenarios) {
        SCOPED_TRACE(scenario.what);
        // Each scenario starts from empty tables, with the join table cleared first.
        execute("DELETE FROM chat_message_join; DELETE FROM message; DELETE FROM chat");
        for (const auto& chat : scenario.chats)
            addMessage({addChat(chat.identifier, chat.displayName), "x", chat.lastMessageAt});
        for (const auto& c : scenario.sends) {
            const size_t scriptsBefore = scripts_.scripts().size();
            EXPECT_EQ(send({{"text", "hi"}, {"contact_name", c.name}}), c.answer) << c.name;
            // A refused name or a name with no chat runs no script; a send that succeeds runs at
            // least one.
            EXPECT_EQ(scripts_.scripts().size() > scriptsBefore, !c.answer.isError) << c.name;
        }
    }
    // The log line gives the winning chat's display name, its identifier and its score printed
    // through scoreText.
    EXPECT_TRUE(TestLogging::sink().contains("💬 Found best match for 'mira': Mira H. (+1555000002) with score 0.9"));
}

TEST_F(MessagesSendTest, ABlankContactNameBesideAChatIdentifierIsNotUsed) {
    // A contact_name beside an identifier is neither searched for nor checked for blanks. It only
    // labels the reply, so the single space appears before the parenthesised identifier.
    playMessages(true);
    EXPECT_EQ(send({{"text", "hi"}, {"chat_identifier", "+1555"}, {"contact_name", " "}}),
              ToolResult::success("Message sent successfully to   (+1555)"));
}

TEST_F(MessagesSendTest, TextHoldingNulIsRefusedBeforeAnyScriptRuns) {
    playMessages(false);
    const std::string nul("a\0b", 3);
    const std::string refusal = "Failed to send message: The text holds a NUL character, which a script cannot carry";
    // Text, identifier and group name are each checked for NUL before the running check, so
    // nothing is recorded even though Messages would need a quit.
    EXPECT_EQ(send({{"text", nul}, {"chat_identifier", "+1555"}}), ToolResult::failure(refusal));
    EXPECT_EQ(send({{"text", "hi"}, {"chat_identifier", nul}}), ToolResult::failure(refusal));
    EXPECT_EQ(send({{"text", "hi"}, {"chat_identifier", "chat1"}, {"group_name", nul}}), ToolResult::failure(refusal));
    EXPECT_TRUE(scripts_.scripts().empty());
}

TEST_F(MessagesSendTest, AFailedQuitAfterASuccessfulSendReportsTheSend) {
    // Messages was not running, so a quit follows the send; here the quit fails.
    scripts_.answer("System Events", "false");
    scripts_.answer("send \"", "Success");
    scripts_.fail("quit", "Messages got an error: User canceled.", -128);
    TestLogging::sink().clear();
    // A failed quit is only logged, under its own prefix; the send result stands, and no sending
    // error is logged.
    EXPECT_EQ(send({{"text", "hi"}, {"chat_identifier", "+1555"}}),
              ToolResult::success("Message sent successfully to +1555"));
    EXPECT_EQ(scripts_.scripts().size(), 3u);
    EXPECT_TRUE(TestLogging::sink().containsPrefix("💬 Error quitting Messages app after sending: "));
    EXPECT_FALSE(TestLogging::sink().containsPrefix("💬 Error sending message: "));
}

// Two sends overlap while Messages is not running: the one that finishes first
// must not quit Messages under the other's send, and Messages is quit after
// both. Judged by the order in which the double saw the runs start and end.
TEST_F(MessagesSendTest, AQuitNeverOverlapsAnotherCallsSend) {
    scripts_.answer("System Events", "false");
    // The held send's reply waits on gate held, which keeps that send run open until openGate is
    // called.
    scripts_.addReply({.matches = {"send \"held\""}, .output = "Success\n", .gate = "held"});
    scripts_.answer("send \"", "Success");
    scripts_.answer("quit", "");
    std::thread held([&] { EXPECT_FALSE(send({{"text", "held"}, {"chat_identifier", "+1"}}).isError); });
    auto heldSendBegan = [&] {
        auto scripts = scripts_.scripts();
        return std::any_of(scripts.begin(), scripts.end(), [](const auto& s) { return holds(s, "send \"held\""); });
    };
    // Polls up to 3000 times at 10 ms, about 30 s, until the held send has begun, so that the
    // quick send overlaps it.
    for (int wait = 0; wait < 3000 && !heldSendBegan(); ++wait) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // The quick send finishes while the held one is still open; it must leave Messages running.
    EXPECT_FALSE(send({{"text", "quick"}, {"chat_identifier", "+2"}}).isError);
    scripts_.openGate("held");
    held.join();

    const auto scripts = scripts_.scripts();
    std::set<std::string> sendsOpen;
    std::vector<std::string> quits;
    // Each event reads begin N or end N, where N is the 1-based index of the script in the
    // recorded list. Replaying them tracks which send runs are open.
    for (const auto& event : scripts_.events()) {
        const auto space = event.find(' ');
        const std::string number = event.substr(space + 1);
        const std::string& script = scripts.at(std::stoul(number) - 1);
        const bool begins = event.starts_with("begin");
        if (holds(script, "send \"") && begins) sendsOpen.insert(number);
        else if (holds(script, "send \"")) sendsOpen.erase(number);
        else if (script == MessagesScripts::quit() && begins) {
            // A quit may begin only when no send run is open.
            EXPECT_TRUE(sendsOpen.empty()) << "a quit began while send run " << *sendsOpen.begin() << " was open";
            quits.push_back(number);
        }
    }
    // Exactly one quit across both calls, and it is the last script run, since Messages was not
    // running when either call checked.
    EXPECT_EQ(quits.size(), 1u);
    EXPECT_EQ(scripts.back(), MessagesScripts::quit());  // Messages ends as both calls found it
}

TEST(MessagesSendWithoutDatabaseTest, AGivenIdentifierNeedsNoDatabaseAndAContactSearchReportsItsFailure) {
    // Runs without the fixture, against a database path that does not exist.
    ScriptDouble scripts;
    scripts.answer("System Events", "true");
    scripts.answer("send", "Success");
    MessagesTools tools("/nonexistent/chat.db");
    // With chat_identifier given, the database is never opened and contact_name only labels the
    // reply.
    EXPECT_EQ(tools.executeSendMessage(args({{"text", "hi"}, {"chat_identifier", "+1"}, {"contact_name", "Ada"}})),
              ToolResult::success("Message sent successfully to Ada (+1)"));
    // With only a contact name, the search must open the database; the open error comes back after
    // the contact name.
    EXPECT_EQ(tools.executeSendMessage(args({{"text", "hi"}, {"contact_name", "Ada"}})),
              ToolResult::failure("Error searching for contact 'Ada': Failed to open Messages database: unable to "
                                  "open database file"));
}

}  // namespace
}  // namespace brimlet::testing
