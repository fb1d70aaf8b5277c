/*
 * Tests how the mail search tool picks one of three scripts (every mailbox, one named mailbox, or
 * unread only) and fills in its limit, where clause and escaped strings. They also test how
 * MailResultParser turns the script's lines into the JSON answer. Each test sets what the script
 * double replies to a script that holds a given phrase, runs executeSearchEmails, then reads back
 * the last script sent. The parser tests call MailResultParser directly with no script at all.
 */
#include "Tools/Mail/MailResultParser.h"
#include "Tools/Mail/MailToolsFixture.h"

namespace brimlet::testing {
namespace {

using MailSearchTest = MailToolsFixture;

// Phrases the double looks for in a sent script to choose its reply: kAllMailboxes marks the
// every-mailbox script, kOneMailbox the named-mailbox script, and kUnread the unread script.
const std::string kAllMailboxes = "First, try to get messages from INBOX";
const std::string kOneMailbox = "set targetMailbox to mailbox";
const std::string kUnread = "set maxLimit to";

// An empty reply parses to zero emails, and the answer still reports the default limit of 20 that
// the script was built with.
TEST_F(MailSearchTest, WithoutArgumentsAllMailboxesAreSearchedUnfilteredUpToTwenty) {
    double_.answer(kAllMailboxes, "");
    const auto result = tools_.executeSearchEmails(std::nullopt);
    ASSERT_FALSE(result.isError) << result.text;
    EXPECT_EQ(result.text, "{\n  \"count\" : 0,\n  \"emails\" : [],\n  \"limit\" : 20\n}");
    const std::string script = double_.lastScript();
    // The double space is where an empty where clause was left out of "every message ... of".
    EXPECT_NE(script.find("set messages to (every message  of inboxMailbox)"), std::string::npos);
    EXPECT_NE(script.find("if resultCount >= 20 then exit repeat"), std::string::npos);
    // No unfilled insertion point may remain in the finished script.
    EXPECT_EQ(script.find("⟨"), std::string::npos);
    // The script ends exactly at its closing "end tell", with no trailing newline or other text.
    EXPECT_EQ(script.substr(script.size() - 8), "end tell");
}

// Only a JSON integer sets the limit, and it is clamped to the range 0..50: 100 and INT64_MAX
// become 50, while -3 and INT64_MIN become 0. A double such as 10.0 or a string such as "5" is
// ignored and gives the default 20. The same number appears in both the answer and the script's
// exit test.
TEST_F(MailSearchTest, TheLimitIsCappedAndReadOnlyFromIntegers) {
    double_.answer(kAllMailboxes, "");
    const std::vector<std::pair<JSONValue, std::int64_t>> cases = {
        {100, 50}, {50, 50}, {7, 7}, {0, 0}, {-3, 0}, {10.0, 20}, {"5", 20}, {INT64_MAX, 50}, {INT64_MIN, 0}};
    for (const auto& [limit, used] : cases) {
        const auto result = tools_.executeSearchEmails(args({{"limit", limit}}));
        EXPECT_EQ(parsed(result)["limit"], used) << result.text;
        EXPECT_NE(double_.lastScript().find("if resultCount >= " + std::to_string(used) + " then"), std::string::npos);
    }
}

// Every condition is joined with "and". The query is matched against subject or content, and
// "read" becomes "read status is true". Quotes in the query and in the mailbox name are escaped
// with a backslash.
TEST_F(MailSearchTest, ConditionsFormTheWhereClauseOfTheChosenScript) {
    double_.answer(kOneMailbox, "");
    double_.answer(kAllMailboxes, "");
    tools_.executeSearchEmails(args({{"query", "say \"hi\""},
                                     {"from", "ann@example.com"},
                                     {"to", "bob@example.com"},
                                     {"read_status", "read"},
                                     {"mailbox", "Arch\"ive"}}));
    const std::string script = double_.lastScript();
    EXPECT_NE(script.find("set targetMailbox to mailbox \"Arch\\\"ive\" of acc\n"), std::string::npos);
    EXPECT_NE(script.find("set messages to (every message whose (subject contains \"say \\\"hi\\\"\" or content "
                          "contains \"say \\\"hi\\\"\") and sender contains \"ann@example.com\" and to recipient "
                          "contains \"bob@example.com\" and read status is true of targetMailbox)"),
              std::string::npos);

    // An empty mailbox, an empty query and "all" add no condition, so the every-mailbox script
    // runs with no where clause.
    tools_.executeSearchEmails(args({{"mailbox", ""}, {"query", ""}, {"read_status", "all"}}));
    EXPECT_NE(double_.lastScript().find(kAllMailboxes), std::string::npos);
    EXPECT_NE(double_.lastScript().find("(every message  of mb)"), std::string::npos);
}

// The unread script takes the limit as maxLimit and the mailbox as wantedMailbox, and it keeps the
// query in its own whose clause.
TEST_F(MailSearchTest, UnreadSearchesApplyTheQueryAndTheMailbox) {
    // This reply text stands for no results and parses to an empty list, not to a failure.
    double_.answer(kUnread, "No unread emails found");
    const auto result = tools_.executeSearchEmails(
        args({{"read_status", "unread"}, {"query", "in\"voice"}, {"mailbox", "IN\"BOX"}, {"limit", 5}}));
    EXPECT_EQ(parsed(result), nlohmann::json::parse(R"J({"count": 0, "emails": [], "limit": 5})J"));
    const std::string script = double_.lastScript();
    EXPECT_NE(script.find("    set maxLimit to 5\n"), std::string::npos);
    EXPECT_NE(script.find("    set wantedMailbox to \"IN\\\"BOX\"\n"), std::string::npos) << script;
    // An empty wantedMailbox makes every mailbox with unread mail qualify.
    EXPECT_NE(script.find("if unreadCount > 0 and (wantedMailbox is \"\" or mailboxName is wantedMailbox) then"),
              std::string::npos);
    EXPECT_NE(script.find("set unreadMessages to (every message of currentMailbox whose (subject contains "
                          "\"in\\\"voice\" or content contains \"in\\\"voice\") and read status is false)"),
              std::string::npos)
        << script;
    EXPECT_NE(script.find("end replaceText"), std::string::npos);

    // Without a query or a mailbox, wantedMailbox is empty and only read status is tested.
    tools_.executeSearchEmails(args({{"read_status", "unread"}}));
    EXPECT_NE(double_.lastScript().find("    set wantedMailbox to \"\"\n"), std::string::npos);
    EXPECT_NE(double_.lastScript().find("(every message of currentMailbox whose read status is false)"),
              std::string::npos);
}

// A reply that begins with "Script execution error: " is a failure even though the script exited
// normally. The prefix is replaced with "Failed to search emails: ".
TEST_F(MailSearchTest, AnUnreadSearchThatFailedInsideItsScriptIsAFailure) {
    double_.answer(kUnread, "Script execution error: Mail got an error: Connection is invalid.");
    EXPECT_EQ(tools_.executeSearchEmails(args({{"read_status", "unread"}})),
              ToolResult::failure("Failed to search emails: Mail got an error: Connection is invalid."));
}

// Fields are split on "|||" and read by position: id, subject, sender, date, read status, account,
// mailbox. Record 102 has an extra field, so its date becomes "Bob", its read status comes from
// "Tuesday" and is false because only "true" is true, its account becomes "true", and "Sent" is
// dropped. The two-field line gives no message, so the count is 2.
TEST_F(MailSearchTest, RecordsBecomeMessageObjects) {
    double_.answer(kAllMailboxes, "101|||Hello|||Ann <ann@example.com>|||Monday, 1 June 2026 at 09:00:00|||false|||Work|||INBOX\n"
                                  "102|||Re: a|||b|||Bob|||Tuesday|||true|||Home|||Sent\n"
                                  "short|||record\n");
    const auto result = tools_.executeSearchEmails(args({{"limit", 3}}));
    ASSERT_FALSE(result.isError);
    EXPECT_EQ(parsed(result), nlohmann::json::parse(R"J({"count": 2, "limit": 3, "emails": [
        {"id": "101", "subject": "Hello", "sender": "Ann <ann@example.com>",
         "date_received": "Monday, 1 June 2026 at 09:00:00", "read_status": false, "account": "Work", "mailbox": "INBOX"},
        {"id": "102", "subject": "Re: a", "sender": "b", "date_received": "Bob", "read_status": false,
         "account": "true", "mailbox": "Home"}]})J"));
}

// A script that fails with an error number is reported with the same prefix as an error printed by
// the script.
TEST_F(MailSearchTest, AFailedSearchIsReportedWithItsPrefix) {
    double_.fail(kAllMailboxes, "Mail got an error: Connection is invalid.", -609);
    EXPECT_EQ(tools_.executeSearchEmails(std::nullopt),
              ToolResult::failure("Failed to search emails: Mail got an error: Connection is invalid."));
}

// With limit 2, the error line takes one slot and record 1 takes the other, so record 2 is never
// read and the count is 1. The empty line takes no slot, because otherwise record 1 would also
// fall outside the limit. Limit 0 reads no line at all.
TEST(MailResultParserTest, OnlyTheFirstLimitLinesCountAndLinesThatAreNotRecordsTakeTheirPlace) {
    const std::string text = "Script execution error: boom\n\n1|||a|||b|||c|||true|||d|||e\n2|||a|||b|||c|||true|||d|||e\n";
    const auto answer = MailResultParser::parseSearchResults(text, 2).toJSON();
    EXPECT_EQ(answer["count"], 1);
    EXPECT_EQ(answer["emails"][0]["id"], "1");
    EXPECT_EQ(answer["emails"][0]["read_status"], true);
    EXPECT_EQ(MailResultParser::parseSearchResults(text, 0).toJSON()["count"], 0);
}

// Only an optional sign followed by decimal digits parses. A leading space, a decimal point, a
// lone sign, or a value that overflows int64 all give 0.
TEST(MailResultParserTest, CountsAreDecimalIntegersOrZero) {
    const std::vector<std::pair<std::string, std::int64_t>> cases = {
        {"4", 4}, {"+4", 4}, {"-2", -2}, {"", 0}, {"4.0", 0}, {" 4", 0}, {"x", 0}, {"-", 0},
        {"99999999999999999999", 0}};
    for (const auto& [text, value] : cases) EXPECT_EQ(MailResultParser::count(text), value) << text;
}

// "###" splits an account line into groups. "Junk" has no unread field, so it adds no mailbox, but
// the group still makes the mailboxes list appear, empty.
TEST(MailResultParserTest, AMailboxGroupWithTooFewFieldsIsSkippedButTheListStays) {
    const auto accounts = JSONValue(MailResultParser::parseAccounts("Work|||w@example.com|||2###Junk\n")).toJSON();
    EXPECT_EQ(accounts, nlohmann::json::parse(
                            R"J([{"name": "Work", "email": "w@example.com", "unread_count": 2, "mailboxes": []}])J"));
}

}  // namespace
}  // namespace brimlet::testing
