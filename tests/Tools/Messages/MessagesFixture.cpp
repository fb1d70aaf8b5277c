/*
 * Creates a SQLite file in the test's temporary directory with the chat, message, attachment and
 * join tables, and gives the same path to the tools under test. The helpers insert rows with
 * explicit ROWIDs taken from per-table counters, so the first chat is 1, the second 2, and so on.
 * A message is linked to its chat through chat_message_join, and an attachment to its message
 * through message_attachment_join. The counters only count rows added by these helpers, not rows
 * added through execute().
 */
#include "Tools/Messages/MessagesFixture.h"

namespace brimlet::testing {

// Both members get the same file. The tables are created in the constructor body, so they exist
// before any SetUp or test body runs.
MessagesFixture::MessagesFixture() : database_(directory_.file("chat.db")), tools_(directory_.file("chat.db")) {
    database_.execute(R"(
        CREATE TABLE chat (ROWID INTEGER PRIMARY KEY AUTOINCREMENT, guid TEXT UNIQUE NOT NULL,
            chat_identifier TEXT, service_name TEXT, display_name TEXT);
        CREATE TABLE message (ROWID INTEGER PRIMARY KEY AUTOINCREMENT, guid TEXT UNIQUE NOT NULL, text TEXT,
            service TEXT, date INTEGER, is_from_me INTEGER DEFAULT 0, is_read INTEGER DEFAULT 0);
        CREATE TABLE chat_message_join (chat_id INTEGER, message_id INTEGER, message_date INTEGER DEFAULT 0,
            PRIMARY KEY (chat_id, message_id));
        CREATE TABLE attachment (ROWID INTEGER PRIMARY KEY AUTOINCREMENT, guid TEXT UNIQUE NOT NULL,
            filename TEXT, mime_type TEXT);
        CREATE TABLE message_attachment_join (message_id INTEGER, attachment_id INTEGER,
            UNIQUE(message_id, attachment_id));
    )");
}

int MessagesFixture::addChat(const std::string& identifier, const std::optional<std::string>& displayName,
                             const std::optional<std::string>& service) {
    // Ids start at 1, and the guid is built from the id: the third chat gets ROWID 3 and guid
    // chat-guid-3. literal() quotes the identifier and the optional service and name for SQL.
    int id = ++chats_;
    database_.execute("INSERT INTO chat (ROWID, guid, chat_identifier, service_name, display_name) VALUES (" +
                      std::to_string(id) + ", 'chat-guid-" + std::to_string(id) + "', " + FixtureDatabase::literal(identifier) + ", " +
                      FixtureDatabase::literal(service) + ", " + FixtureDatabase::literal(displayName) + ")");
    return id;
}

std::string MessagesFixture::addMessage(const MessageRow& row) {
    int id = ++messages_;
    std::string guid = row.guid.value_or("message-" + std::to_string(id));
    // SQLite computes the date column. strftime('%s') turns sentAt into Unix seconds, a fixed
    // offset is subtracted, the result is multiplied by 1000000000 and 123456789 is added, so
    // every stored value has that fixed remainder. Both inserts go in one execute() call as two
    // statements.
    database_.execute(
        "INSERT INTO message (ROWID, guid, text, service, date, is_from_me, is_read) VALUES (" + std::to_string(id) +
        ", " + FixtureDatabase::literal(guid) + ", " + FixtureDatabase::literal(row.text) + ", 'iMessage', (strftime('%s', " + FixtureDatabase::literal(row.sentAt) +
        ") - 978307200) * 1000000000 + 123456789, " + (row.fromMe ? "1" : "0") + ", " + (row.read ? "1" : "0") +
        ");"
        "INSERT INTO chat_message_join (chat_id, message_id) VALUES (" +
        std::to_string(row.chat) + ", " + std::to_string(id) + ")");
    // An attachment row is added when either the MIME type or the file name is given. The other
    // one may stay absent.
    if (row.attachmentMimeType || row.attachmentFile) {
        int attachment = ++attachments_;
        database_.execute("INSERT INTO attachment (ROWID, guid, filename, mime_type) VALUES (" +
                          std::to_string(attachment) + ", 'attachment-" + std::to_string(attachment) + "', " +
                          FixtureDatabase::literal(row.attachmentFile) + ", " + FixtureDatabase::literal(row.attachmentMimeType) +
                          "); INSERT INTO message_attachment_join VALUES (" + std::to_string(id) + ", " +
                          std::to_string(attachment) + ")");
    }
    // The guid is the caller's own, or message-N taken from the message counter.
    return guid;
}

}  // namespace brimlet::testing
