/*
 * Tests the mail tool group from its catalog rows and input schemas through each execute method,
 * run against the script double. Argument checks and NUL refusal come before any script runs, so
 * those tests expect no recorded script. Other tests compare the exact script text and its
 * escaping, and map replies and failures to ToolResult. The retry rule is checked by counting
 * recorded scripts: a send runs at most once, a reading script is retried once, and oversized
 * output or a timeout ends the call without a retry. The runner path and the timeout are set
 * through environment variables.
 */
#include <algorithm>

#include "Tools/Common/ToolCallHelpers.h"
#include "Tools/Mail/MailToolCatalog.h"
#include "Tools/Mail/MailToolsFixture.h"

namespace brimlet::testing {
namespace {

using MailToolsTest = MailToolsFixture;

// Searches allTools by name and throws for an unknown name, so a renamed tool fails the test
// instead of dereferencing the end iterator.
const Tool& toolNamed(const std::string& name) {
    const auto& tools = MailTools::allTools();
    auto tool = std::find_if(tools.begin(), tools.end(), [&](const Tool& t) { return t.name == name; });
    if (tool == tools.end()) throw std::runtime_error("no tool " + name);
    return *tool;
}

// Rows are compared by index, so the catalog's order is part of what is checked, along with the
// shared emoji and each tool's texts.
TEST(MailToolCatalogTest, RegistersEachMailToolWithItsCallAndPanelTexts) {
    struct Case {
        std::string_view name, errorPrefix, errorLogText, displayText;
    };
    const Case cases[] = {
        {"mail_send", "Error sending email: ", "❌ Mail send error: ", "Send an email using Apple Mail"},
        {"mail_search", "Error searching emails: ", "❌ Mail search error: ", "Search for emails by various criteria"},
        {"mail_get_content", "Error getting email content: ", "❌ Mail get content error: ",
         "Get full content of a specific email"},
        {"mail_get_accounts", "Error getting mail accounts: ", "❌ Mail get accounts error: ",
         "Get mail accounts and mailboxes info"},
        {"mail_mark", "Error marking email: ", "❌ Mail mark error: ", "Mark email as read or unread"},
        {"mail_check_permissions", "Error checking mail permissions: ", "❌ Mail check permissions error: ",
         "Check Mail app permissions"},
        {"mail_refresh_all", "Error refreshing mail: ", "❌ Mail refresh all error: ", "Refresh all mail accounts"},
        {"mail_mark_all_read", "Error marking all emails as read: ", "❌ Mail mark all read error: ",
         "Mark all emails as read"},
    };
    const auto rows = MailToolCatalog::rows();
    // Asserted first, so the loop never indexes past the cases array.
    ASSERT_EQ(rows.size(), std::size(cases));
    for (size_t index = 0; index < rows.size(); ++index) {
        const Case& c = cases[index];
        EXPECT_EQ(rows[index].name, c.name);
        EXPECT_EQ(rows[index].emoji, "📧") << c.name;
        EXPECT_EQ(rows[index].errorPrefix, c.errorPrefix);
        EXPECT_EQ(rows[index].errorLogText, c.errorLogText);
        EXPECT_EQ(rows[index].displayText, c.displayText);
    }
}

// The send schema is compared in full; the other tools are checked only on the members that
// restrict input.
TEST(MailToolCatalogTest, SchemasSpellOutTheirArguments) {
    EXPECT_EQ(toolNamed("mail_send").inputSchema.toJSON(), nlohmann::json::parse(R"J({
        "type": "object",
        "properties": {
            "to": {"type": "array", "items": {"type": "string"},
                   "description": "Recipient email addresses. Must be valid email addresses."},
            "cc": {"type": "array", "items": {"type": "string"}, "description": "CC recipient email addresses (optional)"},
            "subject": {"type": "string", "description": "Email subject line. Should be descriptive and relevant."},
            "content": {"type": "string", "description": "Email content body. Can include plain text or basic formatting."},
            "from_account": {"type": "string", "description": "Optional: specify which email account to send from. If not provided, uses the default account."}
        },
        "required": ["to", "subject", "content"]})J"));
    // The find results are dereferenced directly, so a missing member crashes the test rather than
    // failing it.
    const auto& search = *toolNamed("mail_search").inputSchema.find("properties");
    EXPECT_EQ(search.find("limit")->toJSON(),
              nlohmann::json::parse(R"J({"type": "integer", "description": "Maximum number of results to return (default: 20, max: 50)"})J"));
    EXPECT_EQ(*search.find("read_status")->find("enum"), JSONValue(JSONArray{"read", "unread", "all"}));
    EXPECT_EQ(*toolNamed("mail_get_content").inputSchema.find("properties")->find("format")->find("enum"),
              JSONValue(JSONArray{"content", "source"}));
    EXPECT_EQ(*toolNamed("mail_mark").inputSchema.find("properties")->find("read_status")->find("type"),
              JSONValue("boolean"));
}

// --- sending

TEST_F(MailToolsTest, SendRefusesWithoutItsRequiredArgumentsAndRunsNoScript) {
    // Each case lacks a usable required argument: no arguments at all, an empty object, "to" given
    // as a string instead of a list, no subject, content that is a number, or a "to" list with no
    // string in it.
    const std::vector<ToolArguments> cases = {
        std::nullopt,
        args({}),
        args({{"to", "a@example.com"}, {"subject", "s"}, {"content", "c"}}),
        args({{"to", JSONArray{"a@example.com"}}, {"content", "c"}}),
        args({{"to", JSONArray{"a@example.com"}}, {"subject", "s"}, {"content", 5}}),
        // A list of nothing but numbers, or of nothing at all, names no recipient.
        args({{"to", JSONArray{1, 2}}, {"subject", "s"}, {"content", "c"}}),
        args({{"to", JSONArray{nullptr, JSONArray{"a@example.com"}}}, {"subject", "s"}, {"content", "c"}}),
        args({{"to", JSONArray{}}, {"subject", "s"}, {"content", "c"}}),
    };
    for (const auto& arguments : cases)
        EXPECT_EQ(tools_.executeSendEmail(arguments), ToolResult::failure("Missing required parameters: to, subject, content"));
    // Validation must reject every case before any script reaches Mail.
    EXPECT_TRUE(double_.scripts().empty());
}

// Non-string recipients are skipped without using up a number, so bob becomes toRecipient2. The
// confirmation lists only the recipients that were sent. from_account becomes the sender property.
TEST_F(MailToolsTest, SendBuildsOneScriptWithEveryRecipientAndConfirms) {
    double_.answer("make new outgoing message", "true");
    const auto result = tools_.executeSendEmail(args({{"to", JSONArray{"ann@example.com", 7, "bob@example.com"}},
                                                      {"cc", JSONArray{"cat@example.com"}},
                                                      {"subject", "Hello"},
                                                      {"content", "Line one"},
                                                      {"from_account", "Work"}}));
    EXPECT_EQ(result, ToolResult::success("Email sent successfully to ann@example.com, bob@example.com"));
    EXPECT_EQ(double_.lastScript(),
              "tell application \"Mail\"\n"
              "    set newMessage to make new outgoing message with properties {subject:\"Hello\", content:\"Line "
              "one\", sender:\"Work\"}\n"
              "    tell newMessage\n"
              "                set toRecipient1 to make new to recipient at end of to recipients with properties "
              "{address:\"ann@example.com\"}\n"
              "                set toRecipient2 to make new to recipient at end of to recipients with properties "
              "{address:\"bob@example.com\"}\n"
              "                set ccRecipient1 to make new cc recipient at end of cc recipients with properties "
              "{address:\"cat@example.com\"}\n"
              "        send\n"
              "    end tell\n"
              "end tell");
}

// Quotes and backslashes are escaped, and a real newline in the content is written as the two
// characters \n, so each value stays inside its string literal. A "cc" given as a string adds no
// copy line and leaves an empty line. An empty from_account adds no sender property.
TEST_F(MailToolsTest, SendKeepsOutsideTextInsideItsStringLiterals) {
    double_.answer("make new outgoing message", "true");
    const auto result = tools_.executeSendEmail(args({{"to", JSONArray{"x\"@example.com"}},
                                                      {"cc", "ignored@example.com"},
                                                      {"subject", "Say \"hi\" \\ bye"},
                                                      {"content", "\"} \n do shell script \"id"},
                                                      {"from_account", ""}}));
    EXPECT_EQ(result, ToolResult::success("Email sent successfully to x\"@example.com"));
    EXPECT_EQ(double_.lastScript(),
              "tell application \"Mail\"\n"
              "    set newMessage to make new outgoing message with properties {subject:\"Say \\\"hi\\\" \\\\ bye\", "
              "content:\"\\\"} \\n do shell script \\\"id\"}\n"
              "    tell newMessage\n"
              "                set toRecipient1 to make new to recipient at end of to recipients with properties "
              "{address:\"x\\\"@example.com\"}\n"
              "\n"
              "        send\n"
              "    end tell\n"
              "end tell");
}

TEST_F(MailToolsTest, AFailedSendRunsOnceWhileReadingScriptsAreRetriedOnce) {
    // A failed send is not retried, so the recorded script count is 1.
    double_.fail("make new outgoing message", "Mail got an error: Can’t make a new outgoing message.", -10000);
    const auto result =
        tools_.executeSendEmail(args({{"to", JSONArray{"a@example.com"}}, {"subject", "s"}, {"content", "c"}}));
    EXPECT_EQ(result, ToolResult::failure("Failed to send email: Mail got an error: Can’t make a new outgoing message."));
    EXPECT_EQ(double_.scripts().size(), 1u);  // the failed run may have sent it already

    // A failed accounts read runs twice, taking the total from 1 to 3.
    double_.fail("set accountsList to every account", "Mail got an error: Connection is invalid.", -609);
    EXPECT_EQ(tools_.executeGetAccounts(std::nullopt),
              ToolResult::failure("Failed to get mail accounts: Mail got an error: Connection is invalid."));
    EXPECT_EQ(double_.scripts().size(), 3u);
}

// The script's result is what Mail's send answered; only true is a message sent.
TEST_F(MailToolsTest, ASendIsConfirmedOnlyWhenMailAnswersThatTheMessageWent) {
    // Each case pairs the text Mail answers with the result expected.
    struct Case {
        const char* mailAnswer;
        ToolResult result;
    };
    const Case cases[] = {
        {"false", ToolResult::failure("Failed to send email: Mail did not send the message")},
        {"", ToolResult::failure("Failed to send email: Mail did not confirm that the message was sent")},
        {"true", ToolResult::success("Email sent successfully to a@example.com")},
    };
    for (const auto& c : cases) {
        // The reply is used once per case and ends with a newline, which must not stop "true" from
        // confirming. "false" means Mail refused the send, while an empty answer means nothing was
        // confirmed.
        double_.addReply({.matches = {"make new outgoing message"}, .output = std::string(c.mailAnswer) + "\n", .times = 1});
        const size_t runsBefore = double_.scripts().size();
        EXPECT_EQ(tools_.executeSendEmail(args({{"to", JSONArray{"a@example.com"}}, {"subject", "s"}, {"content", "c"}})),
                  c.result)
            << c.mailAnswer;
        EXPECT_EQ(double_.scripts().size(), runsBefore + 1) << c.mailAnswer;  // never sent twice
    }
}

// A copy list that holds no strings is treated as no copies and adds no cc line to the script.
TEST_F(MailToolsTest, ASendWhoseOnlyCopyListHoldsNoTextGoesWithoutCopies) {
    double_.answer("make new outgoing message", "true");
    EXPECT_EQ(tools_.executeSendEmail(args({{"to", JSONArray{"a@example.com"}},
                                            {"cc", JSONArray{1, false}},
                                            {"subject", "s"},
                                            {"content", "c"}})),
              ToolResult::success("Email sent successfully to a@example.com"));
    EXPECT_EQ(double_.lastScript().find("cc recipient"), std::string::npos);
}

// A NUL cannot be carried in script text. Each tool refuses it under its own failure prefix and
// runs nothing.
TEST_F(MailToolsTest, TextHoldingNulIsRefusedBeforeAnyScriptRuns) {
    const std::string nul("a\0b", 3);
    const std::string refusal = "The text holds a NUL character, which a script cannot carry";
    EXPECT_EQ(tools_.executeSendEmail(args({{"to", JSONArray{"a@example.com"}}, {"subject", nul}, {"content", "c"}})),
              ToolResult::failure("Failed to send email: " + refusal));
    EXPECT_EQ(tools_.executeSearchEmails(args({{"query", nul}})), ToolResult::failure("Failed to search emails: " + refusal));
    EXPECT_EQ(tools_.executeMarkAllRead(args({{"account_name", nul}})),
              ToolResult::failure("Failed to mark all emails as read: " + refusal));
    EXPECT_TRUE(double_.scripts().empty());
}

TEST_F(MailToolsTest, OutputBeyondTheCapEndsTheScriptAndFailsWithoutASecondRun) {
    // 17 MiB of records: more than the 16 MiB the script host reads.
    const std::string line = "1|||subject|||sender|||date|||false|||Work|||INBOX\n";
    std::string flood;
    while (flood.size() <= 17 * 1024 * 1024) flood += line;
    double_.addReply({.matches = {"First, try to get messages from INBOX"}, .output = flood});
    EXPECT_EQ(tools_.executeSearchEmails(std::nullopt),
              ToolResult::failure("Failed to search emails: script output too large"));
    // Output over the cap is not retried: one run only.
    EXPECT_EQ(double_.scripts().size(), 1u);
}

// The one-shot failure (error -1712) is used up by the first run, so the retry meets the lasting
// answer and the call succeeds after two runs.
TEST_F(MailToolsTest, ASecondAttemptThatSucceedsAnswers) {
    double_.addReply({.matches = {"synchronize account"}, .exitStatus = 1,
                      .diagnostics = "1:2: execution error: Mail is busy. (-1712)", .times = 1});
    double_.answer("synchronize account", "Mail accounts refreshed successfully");
    EXPECT_EQ(tools_.executeRefreshMail(), ToolResult::success("Mail accounts refreshed successfully"));
    EXPECT_EQ(double_.scripts().size(), 2u);
}

// A failed run with no diagnostics gives the generic message. Pointing BRIMLET_OSASCRIPT at a path
// that does not exist gives the language-not-available message.
TEST_F(MailToolsTest, RunnerFailuresWithoutAMessageOrWithoutALanguage) {
    double_.addReply({.matches = {"synchronize account"}, .exitStatus = 1});
    EXPECT_EQ(tools_.executeRefreshMail(), ToolResult::failure("Failed to refresh mail: Unknown AppleScript error"));
    ::setenv("BRIMLET_OSASCRIPT", "/nonexistent/osascript", 1);
    EXPECT_EQ(tools_.executeRefreshMail(),
              ToolResult::failure("Failed to refresh mail: AppleScript language not available"));
}

// The script sleeps 20 seconds against a 2.5-second timeout. The failure quotes the timeout as it
// was given, and the script is run only once.
TEST_F(MailToolsTest, AScriptThatOutlivesItsTimeOutFailsWithoutASecondRun) {
    // Long enough for the double to start and record the script on a busy machine.
    ::setenv("BRIMLET_SCRIPT_TIMEOUT", "2.5", 1);
    double_.addReply({.matches = {"synchronize account"}, .output = "late\n", .sleepSeconds = 20});
    const auto result = tools_.executeRefreshMail();
    ::unsetenv("BRIMLET_SCRIPT_TIMEOUT");
    EXPECT_EQ(result, ToolResult::failure("Failed to refresh mail: The script did not finish within 2.5 seconds"));
    EXPECT_EQ(double_.scripts().size(), 1u);
}

// --- reading one message

TEST_F(MailToolsTest, GetContentRefusesMissingArgumentsAndIdsThatAreNotNumbers) {
    // Without mailbox_name, the failure names all three required arguments.
    EXPECT_EQ(tools_.executeGetEmailContent(args({{"message_id", "1"}, {"account_name", "Work"}})),
              ToolResult::failure("Missing required parameters: message_id, account_name, mailbox_name"));
    // An ID must be only digits. An empty ID, a negative ID, or an ID with any other text is
    // refused before a script is built.
    for (const char* id : {"12 or true", "", "-4", "1) & (do shell script \"id\""})
        EXPECT_EQ(tools_.executeGetEmailContent(args({{"message_id", id}, {"account_name", "W"}, {"mailbox_name", "I"}})),
                  ToolResult::failure("Failed to get email content: The message ID must be a whole number"))
            << id;
    EXPECT_TRUE(double_.scripts().empty());
}

// The two replies are told apart by the statement that returns either the source or the content.
// The answer echoes back the ID, format, account and mailbox.
TEST_F(MailToolsTest, GetContentReadsContentOrSourceAndEchoesTheRequest) {
    double_.answer("return source of foundMessage", "Received: from example\n\nraw");
    double_.answer("return content of foundMessage", "Hello there");
    const auto source = tools_.executeGetEmailContent(
        args({{"message_id", "4211"}, {"account_name", "Wo\"rk\\"}, {"mailbox_name", "INBOX"}, {"format", "source"}}));
    ASSERT_FALSE(source.isError) << source.text;
    EXPECT_EQ(parsed(source), nlohmann::json::parse(R"J({"message_id": "4211", "content": "Received: from example\n\nraw",
        "format": "source", "account": "Wo\"rk\\", "mailbox": "INBOX"})J"));
    const std::string script = double_.lastScript();
    // The account name's quote and backslash are both escaped.
    EXPECT_NE(script.find("    tell account \"Wo\\\"rk\\\\\"\n"), std::string::npos);
    // Because the ID was checked to be digits, it is placed in the script as a bare number, not a
    // string.
    EXPECT_NE(script.find("set foundMessage to (first message whose id is 4211)\n"), std::string::npos);
    EXPECT_NE(script.find("error \"Message with ID 4211 not found\""), std::string::npos);

    // Any format other than "source" runs the content script, but the answer echoes the format
    // that was asked for, here "html". A missing format echoes "content".
    const auto html = tools_.executeGetEmailContent(
        args({{"message_id", "7"}, {"account_name", "W"}, {"mailbox_name", "I"}, {"format", "html"}}));
    EXPECT_EQ(parsed(html)["format"], "html");
    EXPECT_EQ(parsed(html)["content"], "Hello there");
    const auto plain = tools_.executeGetEmailContent(args({{"message_id", "7"}, {"account_name", "W"}, {"mailbox_name", "I"}}));
    EXPECT_EQ(parsed(plain)["format"], "content");
}

TEST_F(MailToolsTest, GetContentReportsAMessageNotFound) {
    // The script's own not-found error text reaches the caller behind the tool's prefix.
    double_.fail("set foundMessage to missing value", "Message with ID 99 not found", -2700);
    EXPECT_EQ(tools_.executeGetEmailContent(args({{"message_id", "99"}, {"account_name", "W"}, {"mailbox_name", "I"}})),
              ToolResult::failure("Failed to get email content: Message with ID 99 not found"));
}

// --- accounts

TEST_F(MailToolsTest, GetAccountsListsAccountsWithTheirMailboxes) {
    // Each line holds name, email and unread count, then one "###" group per mailbox with a name
    // and an unread count. "x" counts as 0. A line with no group gets no mailboxes member at all.
    // "Broken" has too few fields and is dropped, leaving 2 accounts.
    double_.answer("set accEmail to", "Work|||ann@work.example|||4###INBOX|||4###Archive|||0\n"
                                      "Home|||ann@home.example, a@home.example|||x\n"
                                      "Broken|||only two\n");
    // The string "false" is not a boolean, so the default of including mailboxes stays, and the
    // script holds "if true then".
    const auto result = tools_.executeGetAccounts(args({{"include_mailboxes", "false"}}));
    ASSERT_FALSE(result.isError) << result.text;
    EXPECT_EQ(parsed(result), nlohmann::json::parse(R"J({"count": 2, "accounts": [
        {"name": "Work", "email": "ann@work.example", "unread_count": 4,
         "mailboxes": [{"name": "INBOX", "unread_count": 4}, {"name": "Archive", "unread_count": 0}]},
        {"name": "Home", "email": "ann@home.example, a@home.example", "unread_count": 0}]})J"));
    EXPECT_NE(double_.lastScript().find("        if true then\n"), std::string::npos);
    tools_.executeGetAccounts(args({{"include_mailboxes", false}}));
    EXPECT_NE(double_.lastScript().find("        if false then\n"), std::string::npos);
}

TEST_F(MailToolsTest, GetAccountsWithNoAccountsAndOnFailure) {
    // An empty reply is no accounts, not a failure.
    double_.answer("set accEmail to", "");
    EXPECT_EQ(parsed(tools_.executeGetAccounts(std::nullopt)), nlohmann::json::parse(R"J({"accounts": [], "count": 0})J"));
    ScriptDouble failing;
    failing.fail("set accEmail to", "Mail got an error: AppleEvent timed out.", -1712);
    EXPECT_EQ(tools_.executeGetAccounts(std::nullopt),
              ToolResult::failure("Failed to get mail accounts: Mail got an error: AppleEvent timed out."));
}

// --- text that is not UTF-8

// What Mail answers in another encoding than UTF-8 (Latin-1 here: "\xe9" is
// é), a subject, a body or an account's name, is answered with U+FFFD in each
// bad byte's place and everything else as it is: one message never fails the
// whole answer.
TEST_F(MailToolsTest, TextNotInUTF8IsAnsweredWithAReplacementCharacter) {
    // The UTF-8 encoding of U+FFFD, the replacement character.
    const std::string r = "\xEF\xBF\xBD";
    double_.answer("First, try to get messages from INBOX",
                   "101|||Caf\xe9 menu|||Ren\xe9 <rene@example.com>|||Monday|||false|||Work|||INBOX\n"
                   "102|||Hello|||Ann <ann@example.com>|||Tuesday|||true|||Home|||INBOX\n");
    // "\xfc\xdf" is two bad bytes in a row, so it becomes two replacement characters.
    double_.answer("return content of foundMessage", "Gr\xfc\xdf" "e aus M\xfcnchen");
    double_.answer("set accEmail to", "B\xfcro|||b@work.example|||1###Eing\xe4nge|||1\n"
                                      "Home|||h@home.example|||0###INBOX|||0\n");
    expectShownTexts({
        {"mail_search", [&] { return tools_.executeSearchEmails(args({})); },
         {"Caf" + r + " menu", "Ren" + r + " <rene@example.com>", "Hello", "Ann <ann@example.com>"}},
        {"mail_get_content",
         [&] { return tools_.executeGetEmailContent(args({{"message_id", "7"}, {"account_name", "Work"}, {"mailbox_name", "INBOX"}})); },
         {"Gr" + r + r + "e aus M" + r + "nchen", "Work", "INBOX"}},
        {"mail_get_accounts", [&] { return tools_.executeGetAccounts(std::nullopt); },
         {"B" + r + "ro", "b@work.example", "Eing" + r + "nge", "Home", "h@home.example", "INBOX"}},
    });
}

// --- marking and refreshing

TEST_F(MailToolsTest, MarkSetsTheReadStatusOfOneMessage) {
    // Here the ID is quoted as a string in the script, and the mailbox name's quote is escaped.
    double_.answer("set read status of msg to", "");
    EXPECT_EQ(tools_.executeMarkEmail(
                  args({{"message_id", "12"}, {"account_name", "Work"}, {"mailbox_name", "IN\"BOX"}, {"read_status", false}})),
              ToolResult::success("Message marked as unread"));
    EXPECT_EQ(double_.lastScript(),
              "tell application \"Mail\"\n"
              "    tell account \"Work\"\n"
              "        tell mailbox \"IN\\\"BOX\"\n"
              "            set msg to (first message whose id is \"12\")\n"
              "            set read status of msg to false\n"
              "        end tell\n"
              "    end tell\n"
              "end tell");
    EXPECT_EQ(tools_.executeMarkEmail(
                  args({{"message_id", "12"}, {"account_name", "Work"}, {"mailbox_name", "INBOX"}, {"read_status", true}})),
              ToolResult::success("Message marked as read"));
    // read_status must be a JSON boolean; the string "true" counts as missing.
    EXPECT_EQ(tools_.executeMarkEmail(
                  args({{"message_id", "12"}, {"account_name", "Work"}, {"mailbox_name", "INBOX"}, {"read_status", "true"}})),
              ToolResult::failure("Missing required parameters: message_id, account_name, mailbox_name, read_status"));
}

// The script is chosen by the arguments given. With no arguments, or with only a mailbox, the
// all-accounts script runs. An account and a mailbox choose the mailbox script, and an account
// alone chooses the account script. The double's replies are fixed, so the answers do not echo the
// names.
TEST_F(MailToolsTest, MarkAllReadChoosesItsScriptByTheArgumentsGiven) {
    double_.answer("across all accounts", "Marked 3 messages as read across all accounts");
    double_.answer("tell mailbox", "Marked 1 messages as read in Archive of Work");
    double_.answer("in account", "Marked 2 messages as read in account Work");
    EXPECT_EQ(tools_.executeMarkAllRead(std::nullopt),
              ToolResult::success("Marked 3 messages as read across all accounts"));
    EXPECT_EQ(tools_.executeMarkAllRead(args({{"mailbox_name", "Archive"}})),
              ToolResult::success("Marked 3 messages as read across all accounts"));
    EXPECT_EQ(tools_.executeMarkAllRead(args({{"account_name", "Work"}, {"mailbox_name", "Archive"}})),
              ToolResult::success("Marked 1 messages as read in Archive of Work"));
    EXPECT_EQ(tools_.executeMarkAllRead(args({{"account_name", "A\\\"B"}})),
              ToolResult::success("Marked 2 messages as read in account Work"));
    const std::string script = double_.lastScript();
    EXPECT_NE(script.find("    tell account \"A\\\\\\\"B\"\n"), std::string::npos);
    // The name is also escaped where the script builds its result message.
    EXPECT_NE(script.find("\" messages as read in account A\\\\\\\"B\"\n"), std::string::npos);
}

// A value that looks like an insertion point is written literally and is never filled in again.
TEST_F(MailToolsTest, AccountAndMailboxNamesThatLookLikeInsertionPointsStayAsTheyAre) {
    double_.answer("tell mailbox", "done");
    tools_.executeMarkAllRead(args({{"account_name", "⟨mailbox⟩"}, {"mailbox_name", "Box"}}));
    EXPECT_NE(double_.lastScript().find("tell account \"⟨mailbox⟩\""), std::string::npos);
}

// --- permission check

TEST_F(MailToolsTest, PermissionCheckFoldsItsProbesIntoTheAnswer) {
    struct Case {
        bool mailReachable;
        std::optional<std::string> running;  // none: System Events fails
        nlohmann::json expected;
    };
    const std::vector<Case> cases = {
        {true, "true", nlohmann::json::parse(R"J({"mail_accessible": true, "mail_running": true, "mail_error": null,
            "recommendations": ["All permissions are properly configured! Mail tools should work correctly."]})J")},
        {true, std::nullopt, nlohmann::json::parse(R"J({"mail_accessible": true, "mail_running": false, "mail_error": null,
            "recommendations": ["Mail access is working. Consider launching Mail app for better performance."]})J")},
        {false, "true", nlohmann::json::parse(R"J({"mail_accessible": false, "mail_running": true,
            "mail_error": "Not authorized to send Apple events to Mail.", "recommendations": [
            "Enable 'Mail' automation for Brimlet in System Preferences > Privacy & Security > Privacy > Automation",
            "Make sure Mail app is installed and has been launched at least once"]})J")},
        {false, "false", nlohmann::json::parse(R"J({"mail_accessible": false, "mail_running": false,
            "mail_error": "Not authorized to send Apple events to Mail.", "recommendations": [
            "Enable 'Mail' automation for Brimlet in System Preferences > Privacy & Security > Privacy > Automation",
            "Make sure Mail app is installed and has been launched at least once",
            "Launch the Mail app and set up at least one email account"]})J")},
    };
    for (const auto& item : cases) {
        ScriptDouble probes;
        // Mail counts as reachable when counting its accounts succeeds; the failure text becomes
        // mail_error.
        if (item.mailReachable) probes.answer("return count of accounts", "2");
        else probes.fail("return count of accounts", "Not authorized to send Apple events to Mail.", -1743);
        // The System Events probe's answer sets mail_running, and a probe failure counts as not
        // running.
        if (item.running) probes.answer("System Events", *item.running);
        else probes.fail("System Events", "System Events got an error.", -600);
        const auto result = tools_.executeCheckMailPermissions();
        // Even an unreachable Mail is reported in the answer's fields, not as a failed call.
        EXPECT_FALSE(result.isError);
        EXPECT_EQ(parsed(result), item.expected) << result.text;
    }
}

}  // namespace
}  // namespace brimlet::testing
