/*
 * Checks the messages tools' chat search and latest-message search against a database built
 * through MessagesFixture. The tests cover case-insensitive substring matching with % and _ taken
 * literally, newest-first ordering, limit defaults and caps, calls running at once, required
 * arguments, and the failure texts for missing, foreign and damaged files. Record tests check the
 * dictionary forms of chats and messages directly. Each fixture subclass fills the tables in
 * SetUp, and the tests read answers through field().
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <thread>
#include <utility>
#include <vector>

#include "Platform/Database/SQLiteDatabase.h"
#include "Platform/JSON/JSONValue.h"
#include "Tools/Common/ToolCallHelpers.h"
#include "Tools/Messages/MessagesFixture.h"
#include "Tools/Messages/MessagesTools.h"
#include "support/ScriptDouble.h"
#include "support/TestLogging.h"

namespace brimlet::testing {
namespace {

// Collects one string key from every record in the named list of a parsed answer. The list and
// each key are dereferenced without checks, so they must be present and hold strings.
std::vector<std::string> field(const JSONValue& answer, const std::string& list, const std::string& key) {
    std::vector<std::string> values;
    for (const auto& record : *answer.find(list)->arrayValue()) values.push_back(*record.find(key)->stringValue());
    return values;
}

// HOME is saved first and both variables are restored at the end, because the environment is
// shared by the whole process. EXPECT rather than ASSERT lets the restore lines run even when a
// check fails. The configured folder wins over HOME, and a space in HOME is kept as it is.
TEST(MessagesToolsTest, DatabaseLivesInTheHomeFolderUnlessAFolderIsConfigured) {
    std::string home = std::getenv("HOME") ? std::getenv("HOME") : "/";
    ::unsetenv("BRIMLET_MESSAGES_DIR");
    ::setenv("HOME", "/home/some one", 1);
    EXPECT_EQ(MessagesTools().dbPath(), "/home/some one/Library/Messages/chat.db");
    ::setenv("BRIMLET_MESSAGES_DIR", "/srv/fixtures", 1);
    EXPECT_EQ(MessagesTools().dbPath(), "/srv/fixtures/chat.db");
    ::unsetenv("BRIMLET_MESSAGES_DIR");
    ::setenv("HOME", home.c_str(), 1);
}

// Absent fields take defaults: display_name is Unknown, service is iMessage, and the rest are
// empty strings or false.
TEST(MessagesRecordsTest, DictionariesFillAbsentFieldsWithTheirDefaults) {
    MessagesChat chat{.chatIdentifier = "someone@example.com"};
    EXPECT_EQ(JSONValue(chat.toDictionary()), JSONValue(JSONObject{{"chat_identifier", "someone@example.com"},
                                                                   {"display_name", "Unknown"},
                                                                   {"phone_number", ""},
                                                                   {"is_group", false},
                                                                   {"group_name", ""},
                                                                   {"last_message_date", ""},
                                                                   {"service", "iMessage"}}));

    MessagesMessage message{.guid = "g", .text = "hi", .sender = "+1555", .senderName = "Ada",
                            .chatIdentifier = "+1555", .date = "d", .isFromMe = true, .service = "SMS",
                            .hasAttachment = true};
    // A message has ten keys. A message from me shows Me as sender whatever senderName holds. With
    // no MIME type, attachment_type is empty even though hasAttachment is true.
    auto mine = message.toDictionary();
    EXPECT_EQ(mine["sender"], JSONValue("Me"));
    EXPECT_EQ(mine["attachment_type"], JSONValue(""));
    EXPECT_EQ(mine.size(), 10u);
    // For a message not from me, the sender is senderName, and without one it falls back to the
    // sender handle.
    message.isFromMe = false;
    EXPECT_EQ(message.toDictionary()["sender"], JSONValue("Ada"));
    message.senderName.reset();
    EXPECT_EQ(message.toDictionary()["sender"], JSONValue("+1555"));
}

TEST(MessagesRecordsTest, AttachmentTypeComesFromTheExactMimePrefix) {
    // Only the lowercase prefixes image/, video/ and audio/ give a type. Uppercase, a bare word
    // with no slash and the empty string all give file.
    const std::pair<const char*, const char*> cases[] = {
        {"image/jpeg", "image"}, {"video/quicktime", "video"}, {"audio/x-m4a", "audio"},
        {"application/pdf", "file"}, {"IMAGE/PNG", "file"}, {"image", "file"}, {"", "file"},
    };
    for (const auto& [mime, type] : cases) EXPECT_EQ(MessagesMessage::attachmentTypeFor(mime), type) << mime;
}

// MARK: - Chats

class MessagesChatSearchTest : public MessagesFixture {
protected:
    // Seven chats get ids 1 to 7 in order. reversed holds the same two words as alice in swapped
    // order, and bob and chat99 get no messages. family has two messages, so the newer one,
    // 18:30:05, must be the one reported.
    void SetUp() override {
        int alice = addChat("alice@example.com", "Alice Smith");
        int reversed = addChat("+1555000111", "Smith Alice", "SMS");
        int family = addChat("chat123456789", "Family Group");
        int unnamed = addChat("+1234567890", std::nullopt, "SMS");
        int empty = addChat("+1987654321", "");
        addChat("bob@example.com", "Bob", std::nullopt);
        addChat("chat99", "50% Off_Club");
        addMessage({alice, "hello", "2024-03-01 10:00:00"});
        addMessage({reversed, "hey", "2024-03-02 09:00:00"});
        addMessage({family, "dinner?", "2024-03-03 18:30:05"});
        addMessage({family, "older", "2024-01-01 00:00:00"});
        addMessage({unnamed, "x", "2023-12-31 23:59:59"});
        addMessage({empty, "y", "2023-11-30 08:00:00"});
    }

    JSONValue search(JSONObject arguments) { return parsedAnswer(tools_.executeSearchChats(args(std::move(arguments)))); }
};

TEST_F(MessagesChatSearchTest, FindsTheTermAsOneSubstringIgnoringCase) {
    // The whole term must appear in order: 'alice smith' matches 'Alice Smith' but not 'Smith
    // Alice'. 'SMITH' matches both chats, newest first: reversed (March 2) comes before alice
    // (March 1).
    auto found = search({{"search_term", "alice smith"}});
    EXPECT_EQ(field(found, "chats", "chat_identifier"), std::vector<std::string>{"alice@example.com"});
    EXPECT_EQ(*found.find("count"), JSONValue(1));
    EXPECT_EQ(field(search({{"search_term", "SMITH"}}), "chats", "display_name"),
              (std::vector<std::string>{"Smith Alice", "Alice Smith"}));
}

TEST_F(MessagesChatSearchTest, AnswersChatsNewestFirstInTheirJSONForm) {
    // '+1' matches three identifiers, ordered by their last message: March 2, then 2023-12-31,
    // then 2023-11-30.
    auto found = search({{"search_term", "+1"}});
    EXPECT_EQ(field(found, "chats", "chat_identifier"),
              (std::vector<std::string>{"+1555000111", "+1234567890", "+1987654321"}));
    const auto& chats = *found.find("chats")->arrayValue();
    EXPECT_EQ(chats[0], JSONValue(JSONObject{{"chat_identifier", "+1555000111"},
                                             {"display_name", "Smith Alice"},
                                             {"phone_number", "+1555000111"},
                                             {"is_group", false},
                                             {"group_name", ""},
                                             {"last_message_date", "2024-03-02T09:00:00.000Z"},
                                             {"service", "SMS"}}));
    EXPECT_EQ(*chats[1].find("display_name"), JSONValue("+1234567890"));  // no name: the phone number
    EXPECT_EQ(*chats[2].find("display_name"), JSONValue(""));             // an empty name stays empty
    EXPECT_EQ(*chats[2].find("phone_number"), JSONValue("+1987654321"));
}

TEST_F(MessagesChatSearchTest, GroupChatsAndChatsWithoutMessages) {
    // The family chat comes back as a group with no phone number, its name as group_name, and the
    // date of its newer message.
    auto group = *search({{"search_term", "family"}}).find("chats")->arrayValue()->front().objectValue();
    EXPECT_EQ(group["is_group"], JSONValue(true));
    EXPECT_EQ(group["phone_number"], JSONValue(""));
    EXPECT_EQ(group["group_name"], JSONValue("Family Group"));
    EXPECT_EQ(group["last_message_date"], JSONValue("2024-03-03T18:30:05.000Z"));

    auto bob = *search({{"search_term", "bob"}}).find("chats")->arrayValue()->front().objectValue();
    EXPECT_EQ(bob["last_message_date"], JSONValue(""));
    EXPECT_EQ(bob["service"], JSONValue("iMessage"));  // no service stored

    // 'o' matches alice (in .com), family (Group), bob and chat99 (Off). family (March 3) and
    // alice (March 1) come first; bob and chat99 have no messages and follow in no set order,
    // which is why they are compared as a set.
    auto identifiers = field(search({{"search_term", "o"}}), "chats", "chat_identifier");
    ASSERT_EQ(identifiers.size(), 4u);  // chats without messages come last
    EXPECT_EQ(std::set<std::string>(identifiers.begin() + 2, identifiers.end()),
              (std::set<std::string>{"bob@example.com", "chat99"}));
}

TEST_F(MessagesChatSearchTest, PatternCharactersInTheTermMatchOnlyThemselves) {
    struct Case {
        const char* term;
        std::vector<std::string> chats;
    };
    // Only chat99's name '50% Off_Club' holds % or _, so both match it. '50_ off' and '555%1'
    // would match chat99 and +1555000111 if _ and % were wildcards, and they find nothing here. A
    // backslash alone, or one before _, also finds nothing, so a backslash does not act as an
    // escape either.
    const Case cases[] = {
        {"%", {"chat99"}},     {"_", {"chat99"}},  {"50%", {"chat99"}}, {"off_c", {"chat99"}},
        {"50_ off", {}},       {"555%1", {}},      {"\\", {}},          {"\\_", {}},
    };
    for (const auto& c : cases) {
        auto result = tools_.executeSearchChats(args({{"search_term", c.term}}));
        if (c.chats.empty()) {
            EXPECT_EQ(result, ToolResult::success("No chats found matching '" + std::string(c.term) + "'"));
        } else {
            EXPECT_EQ(field(parsedAnswer(result), "chats", "chat_identifier"), c.chats) << c.term;
        }
    }
    // A term holding a quote and SQL text is matched as plain text and echoed back in the reply.
    // The chat table is still there afterwards, as the later search for bob shows.
    auto quote = tools_.executeSearchChats(args({{"search_term", "x'); DROP TABLE chat; --"}}));
    EXPECT_EQ(quote, ToolResult::success("No chats found matching 'x'); DROP TABLE chat; --'"));
    EXPECT_EQ(*search({{"search_term", "bob"}}).find("count"), JSONValue(1));
}

TEST_F(MessagesChatSearchTest, LimitDefaultsToTenAndIsCappedAtFifty) {
    // Adds sixty chats that all match 'bulk', with implicit ROWIDs 8 to 67, no service and no
    // messages.
    execute("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 60) "
            "INSERT INTO chat (guid, chat_identifier, display_name) SELECT 'bulk' || i, 'bulk' || i || '@x', "
            "'Bulk ' || i FROM n");
    auto count = [&](JSONObject arguments) {
        auto result = tools_.executeSearchChats(args(std::move(arguments)));
        // A no-chats reply is plain text, not JSON, so it counts as 0.
        return result.text.starts_with("No chats") ? JSONValue(0) : *parsedAnswer(result).find("count");
    };
    EXPECT_EQ(count({{"search_term", "bulk"}}), JSONValue(10));
    // A whole-number double such as 10.0 is taken as the limit 10.
    EXPECT_EQ(count({{"search_term", "bulk"}, {"limit", 10.0}}), JSONValue(10));
    EXPECT_EQ(count({{"search_term", "bulk"}, {"limit", 3}}), JSONValue(3));
    EXPECT_EQ(tools_.executeSearchChats(args({{"search_term", "bulk"}, {"limit", 0}})),
              ToolResult::success("No chats found matching 'bulk'"));
    // Outside the range: never more than the cap, and a negative limit is no
    // limit to SQLite, so it must not reach the statement.
    const std::pair<std::int64_t, std::int64_t> clamped[] = {{50, 50}, {51, 50}, {500, 50}, {INT64_MAX, 50},
                                                             {-1, 0},  {INT64_MIN, 0}};
    // Limits above 50 list 50 and negative ones list 0. For example, -1 gives the no-chats text,
    // which counts as 0.
    for (const auto& [limit, expected] : clamped)
        EXPECT_EQ(count({{"search_term", "bulk"}, {"limit", limit}}).intValue(), expected) << limit;
}

TEST_F(MessagesChatSearchTest, BodiesRunningAtOnceEachGetTheirOwnAnswer) {
    // Every query opens its own connection: four bodies on one value at once
    // answer just as one at a time.
    const ToolResult chats = tools_.executeSearchChats(args({{"search_term", "alice"}}));
    const ToolResult latest = tools_.executeSearchLatestMessages({});
    ASSERT_FALSE(chats.isError || latest.isError);
    // Four workers run ten rounds each. The parity of worker + round picks the search, so both
    // kinds run at the same time. Each mismatch with the serial answers is counted atomically, and
    // the count must stay 0.
    std::atomic<int> differing{0};
    std::vector<std::thread> threads;
    for (int worker = 0; worker < 4; ++worker)
        threads.emplace_back([&, worker] {
            for (int round = 0; round < 10; ++round) {
                const bool searchChats = (worker + round) % 2 == 0;
                const ToolResult answer = searchChats ? tools_.executeSearchChats(args({{"search_term", "alice"}}))
                                                      : tools_.executeSearchLatestMessages({});
                if (answer != (searchChats ? chats : latest)) ++differing;
            }
        });
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(differing.load(), 0);
}

TEST_F(MessagesChatSearchTest, SearchTermIsRequired) {
    // No arguments, an empty object, an empty string and a non-string value all fail with the same
    // message.
    for (auto arguments : {ToolArguments(), args({}), args({{"search_term", ""}}), args({{"search_term", 5}})})
        EXPECT_EQ(tools_.executeSearchChats(arguments), ToolResult::failure("Search term is required"));
}

TEST(MessagesDatabaseFailureTest, MissingOrForeignDatabasesAreReportedWithTheLibrarysMessage) {
    TemporaryDirectory directory;
    // The shared log is cleared so that lines from earlier tests cannot satisfy the contains
    // checks.
    TestLogging::sink().clear();
    MessagesTools missing(directory.file("chat.db"));
    EXPECT_EQ(missing.executeSearchChats(args({{"search_term", "a"}})),
              ToolResult::failure("Failed to search chats: Failed to open Messages database: unable to open database "
                                  "file"));
    // Opening a missing file fails instead of creating it, and the library's own text shows up in
    // both the result and the log.
    EXPECT_FALSE(std::filesystem::exists(directory.file("chat.db")));  // never created
    EXPECT_TRUE(TestLogging::sink().contains("💬 Failed to open database: unable to open database file"));
    EXPECT_TRUE(TestLogging::sink().containsPrefix("💬 Error searching chats: "));

    { FixtureDatabase other(directory.file("other.db")); other.execute("CREATE TABLE unrelated (x)"); }
    // A valid SQLite file without the Messages tables opens, then fails when the query is
    // prepared.
    MessagesTools foreign(directory.file("other.db"));
    EXPECT_EQ(foreign.executeSearchLatestMessages({}),
              ToolResult::failure("Failed to search messages: Failed to prepare query: no such table: message"));
    EXPECT_TRUE(TestLogging::sink().contains("💬 Failed to prepare statement: no such table: message"));
}

// Overwrites the chat table's first page with bytes no page can hold, the way
// a damaged disk leaves a file: it still opens and its statements prepare,
// and reading the table fails with "database disk image is malformed".
void damageChatTable(const std::string& path) {
    // root stays 0 if no chat table is found, and the check below rejects that. The read-only
    // handle sits in its own scope, so it is closed before the file is rewritten.
    std::int64_t root = 0;
    {
        auto database = SQLiteDatabase::openReadOnly(path);
        auto statement = database.prepare("SELECT rootpage FROM sqlite_master WHERE name = 'chat'");
        if (statement.nextRow()) root = statement.integer(0);
    }
    // Page 1 holds the schema table, so root must be above it. An ASSERT here returns only from
    // this helper.
    ASSERT_GT(root, 1);
    std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
    unsigned char header[18] = {};
    file.read(reinterpret_cast<char*>(header), sizeof header);
    // The page size is the big-endian 16-bit value in header bytes 16 and 17, where 1 stands for
    // 65536. For example, bytes 0x10 0x00 give 4096.
    const std::int64_t pageSize = header[16] == 0 && header[17] == 1 ? 65536 : header[16] << 8 | header[17];
    // Pages are numbered from 1, so page root starts at (root - 1) * pageSize. With root 2 and
    // 4096-byte pages, that is offset 4096.
    file.seekp(static_cast<std::streamoff>((root - 1) * pageSize));
    // Filling only the chat table's page with 0xff leaves the schema readable, so the file opens
    // and statements prepare, and only reading chat fails.
    file.write(std::string(static_cast<std::size_t>(pageSize), '\xff').data(), pageSize);
    ASSERT_TRUE(file.good());
}

// Chat search, latest search and sending all report the malformed-image error. The send fails
// while looking up the contact, and scripts.scripts() stays empty afterwards.
TEST_F(MessagesFixture, AMalformedDatabaseIsAFailureNotAnEmptyAnswer) {
    addMessage({addChat("+15550001", "Mira Holt"), "hello", "2024-05-01 08:00:00"});
    damageChatTable(directory_.file("chat.db"));
    TestLogging::sink().clear();
    const std::string damaged = "Failed to read Messages database: database disk image is malformed";
    EXPECT_EQ(tools_.executeSearchChats(args({{"search_term", "Mira"}})),
              ToolResult::failure("Failed to search chats: " + damaged));
    EXPECT_TRUE(TestLogging::sink().contains("💬 Failed to read database: database disk image is malformed"));
    EXPECT_EQ(tools_.executeSearchLatestMessages({}), ToolResult::failure("Failed to search messages: " + damaged));
    ScriptDouble scripts;
    EXPECT_EQ(tools_.executeSendMessage(args({{"text", "hi"}, {"contact_name", "Mira"}})),
              ToolResult::failure("Error searching for contact 'Mira': " + damaged));
    EXPECT_TRUE(scripts.scripts().empty());
}

// MARK: - Messages

class MessagesLatestSearchTest : public MessagesFixture {
protected:
    // ada_ is chat 1 and bea_ is chat 2, which has no name. The four messages are one day apart:
    // m-2 and m-3 carry a MIME type, and m-4's attachment has only a file name.
    void SetUp() override {
        ada_ = addChat("+15550001", "Ada");
        bea_ = addChat("bea@example.com", std::nullopt);
        addMessage({ada_, "first hello", "2024-05-01 08:00:00", false, true, std::nullopt, std::nullopt, "m-1"});
        addMessage({bea_, "picture", "2024-05-02 08:00:00", true, false, "image/heic", "~/a.heic", "m-2"});
        addMessage({ada_, "a PDF 100% done", "2024-05-03 08:00:00", false, false, "application/pdf", "f.pdf", "m-3"});
        addMessage({bea_, "hello again", "2024-05-04 08:00:00", false, true, std::nullopt, "sticker", "m-4"});
        // Raw SQL adds three things: m-null with no text and the largest date, m-orphan with no
        // chat link, and a second attachment joined to message ROWID 2 (m-2). Neither m-null nor
        // m-orphan may appear in any answer.
        execute("INSERT INTO message (guid, text, date) VALUES ('m-null', NULL, 999999999999999999);"
                "INSERT INTO chat_message_join VALUES (1, last_insert_rowid(), 0);"
                "INSERT INTO message (guid, text, date) VALUES ('m-orphan', 'no chat', 999999999999999999);"
                "INSERT INTO attachment (guid, filename, mime_type) VALUES ('a2', 'b.png', 'image/png');"
                "INSERT INTO message_attachment_join VALUES (2, last_insert_rowid());");
    }

    JSONValue search(ToolArguments arguments) { return parsedAnswer(tools_.executeSearchLatestMessages(arguments)); }

    int ada_ = 0, bea_ = 0;
};

TEST_F(MessagesLatestSearchTest, ListsTheNewestMessagesWithATextThatBelongToAChat) {
    auto all = search({});
    // Messages come newest first, from m-4 (May 4) down to m-1 (May 1). An empty search_text gives
    // the same answer as none.
    EXPECT_EQ(field(all, "messages", "guid"), (std::vector<std::string>{"m-4", "m-3", "m-2", "m-1"}));
    EXPECT_EQ(search(args({{"search_text", ""}})), all);
    const auto& messages = *all.find("messages")->arrayValue();
    EXPECT_EQ(messages[2], JSONValue(JSONObject{{"guid", "m-2"},
                                                {"text", "picture"},
                                                {"sender", "Me"},
                                                {"chat_identifier", "bea@example.com"},
                                                {"date", "2024-05-02T08:00:00.000Z"},
                                                {"is_from_me", true},
                                                {"is_read", false},
                                                {"service", "iMessage"},
                                                {"has_attachment", true},
                                                {"attachment_type", "image"}}));  // two attachments, one row
    // bea has no name, so m-4's sender is the chat identifier. Its attachment has no MIME type, so
    // its type is empty, while m-3's PDF gives file.
    EXPECT_EQ(*messages[0].find("sender"), JSONValue("bea@example.com"));
    EXPECT_EQ(*messages[0].find("attachment_type"), JSONValue(""));
    EXPECT_EQ(*messages[1].find("sender"), JSONValue("Ada"));
    EXPECT_EQ(*messages[1].find("attachment_type"), JSONValue("file"));
    EXPECT_EQ(*messages[3].find("has_attachment"), JSONValue(false));
}

TEST_F(MessagesLatestSearchTest, FiltersByTextAndByChat) {
    // Text matching ignores case, and chat_identifier narrows the answer to one chat. Given both,
    // only messages meeting both filters are listed. An empty identifier matches no chat instead
    // of all chats.
    EXPECT_EQ(field(search(args({{"search_text", "HELLO"}})), "messages", "guid"),
              (std::vector<std::string>{"m-4", "m-1"}));
    EXPECT_EQ(field(search(args({{"chat_identifier", "+15550001"}})), "messages", "guid"),
              (std::vector<std::string>{"m-3", "m-1"}));
    EXPECT_EQ(field(search(args({{"search_text", "hello"}, {"chat_identifier", "+15550001"}})), "messages", "guid"),
              (std::vector<std::string>{"m-1"}));
    EXPECT_EQ(tools_.executeSearchLatestMessages(args({{"chat_identifier", ""}})),
              ToolResult::success("No messages found"));
}

TEST_F(MessagesLatestSearchTest, PatternCharactersInTheTextMatchOnlyThemselves) {
    struct Case {
        const char* text;
        std::vector<std::string> messages;
    };
    // Only m-3's text 'a PDF 100% done' holds a %. 'h_llo' and '1%0' would match hello and 100 if
    // _ and % were wildcards, and '_' alone would match every message.
    const Case cases[] = {
        {"100%", {"m-3"}}, {"%", {"m-3"}}, {"0% d", {"m-3"}}, {"0%", {"m-3"}},
        {"h_llo", {}},     {"_", {}},      {"1%0", {}},       {"\\", {}},
    };
    for (const auto& c : cases) {
        auto result = tools_.executeSearchLatestMessages(args({{"search_text", c.text}}));
        if (c.messages.empty()) {
            EXPECT_EQ(result, ToolResult::success("No messages found")) << c.text;
        } else {
            EXPECT_EQ(field(parsedAnswer(result), "messages", "guid"), c.messages) << c.text;
        }
    }
}

TEST_F(MessagesLatestSearchTest, LimitDefaultsToTwentyAndIsCappedAtAHundred) {
    // Adds 130 bulk messages, all in chat 1, with dates 1 to 130. Together with the four fixture
    // messages, every limit up to the cap of 100 can be reached.
    execute("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 130) "
            "INSERT INTO message (guid, text, date) SELECT 'bulk' || i, 'bulk', i FROM n;"
            "INSERT INTO chat_message_join (chat_id, message_id) SELECT 1, ROWID FROM message WHERE text = 'bulk'");
    auto count = [&](ToolArguments arguments) { return *search(std::move(arguments)).find("count"); };
    EXPECT_EQ(count({}), JSONValue(20));
    EXPECT_EQ(count(args({{"limit", 20.0}, {"search_text", "bulk"}})), JSONValue(20));
    EXPECT_EQ(count(args({{"limit", 7}})), JSONValue(7));
    EXPECT_EQ(tools_.executeSearchLatestMessages(args({{"limit", 0}})), ToolResult::success("No messages found"));
    const std::pair<std::int64_t, std::int64_t> clamped[] = {{100, 100}, {101, 100}, {1000, 100}, {INT64_MAX, 100},
                                                             {-1, 0},    {-5, 0},     {INT64_MIN, 0}};
    for (const auto& [limit, expected] : clamped) {
        auto result = tools_.executeSearchLatestMessages(args({{"limit", limit}, {"search_text", "bulk"}}));
        // The no-messages text counts as 0 listed.
        auto listed = result.text.starts_with("No messages") ? 0 : parsedAnswer(result).find("count")->intValue();
        EXPECT_EQ(listed, expected) << limit;
    }
}

// Text in another encoding than UTF-8 (Latin-1 here: "\xe9" is é), in a
// message or a chat's name, is answered with U+FFFD in each bad byte's place
// and every other message and chat as it is: one row never fails the answer.
using MessagesEncodingTest = MessagesFixture;

TEST_F(MessagesEncodingTest, TextNotInUTF8IsAnsweredWithAReplacementCharacter) {
    // The UTF-8 bytes of U+FFFD.
    const std::string r = "\xEF\xBF\xBD";
    const int latin = addChat("+15550002", "Andr\xe9 Caf\xe9");
    const int plain = addChat("+15550003", "Cafe Crew");
    addMessage({latin, "d\xe9j\xe0 vu", "2024-05-02 08:00:00"});
    addMessage({plain, "see you", "2024-05-01 08:00:00"});
    // Each entry names a tool, a call and the texts expected in its answer. The search term 'caf'
    // matches both chats. The Latin-1 name and message get one replacement per bad byte, while
    // Cafe Crew and its message come back unchanged.
    expectShownTexts({
        {"messages_search_chats", [&] { return tools_.executeSearchChats(args({{"search_term", "caf"}})); },
         {"Andr" + r + " Caf" + r, "+15550002", "Cafe Crew", "+15550003"}},
        {"messages_search_latest", [&] { return tools_.executeSearchLatestMessages({}); },
         {"d" + r + "j" + r + " vu", "Andr" + r + " Caf" + r, "see you", "Cafe Crew"}},
    });
}

}  // namespace
}  // namespace brimlet::testing
