/*
 * Reads chats and messages from the Messages SQLite file. Each public method supplies its SQL, a
 * Binder that fills the placeholders in order, and a RowReader that appends one result per row.
 * query opens a read-only connection, prepares the statement, binds, steps through the rows, and
 * maps each failure to a numbered DomainError. Chat rows go through readChat, which derives the
 * group flag, phone number and display name. Message rows go through readMessage. Search texts are
 * escaped with SQLiteLikePattern::literal before binding, to match the ESCAPE clauses in the SQL.
 */
#include "Tools/Messages/MessagesDatabase.h"

#include "Platform/Database/SQLiteDatabase.h"
#include "Platform/Database/SQLiteError.h"
#include "Platform/Database/SQLiteLikePattern.h"
#include "Platform/Foundation/DomainError.h"
#include "Platform/Logging/ComponentLogger.h"

namespace brimlet {
namespace {

// The chat columns both chat statements select: guid, identifier, display
// name, service, group name, group flag and the newest message's time.
const std::string chatColumns = R"(    SELECT
        chat.guid,
        chat.chat_identifier,
        chat.display_name,
        chat.service_name,
        CASE
            WHEN chat.chat_identifier LIKE '%chat%' AND chat.display_name IS NOT NULL AND chat.display_name != ''
            THEN chat.display_name
            ELSE NULL
        END as group_name,
        CASE WHEN chat.chat_identifier LIKE '%chat%' THEN 1 ELSE 0 END as is_group,
        strftime('%Y-%m-%dT%H:%M:%fZ', datetime(
            MAX(message.date) / 1000000000 + strftime('%s', '2001-01-01'),
            'unixepoch'
        )) AS last_message_date
    FROM
        chat
        LEFT JOIN chat_message_join ON chat."ROWID" = chat_message_join.chat_id
        LEFT JOIN message ON chat_message_join.message_id = message."ROWID"
    WHERE
)";

// Search texts are matched as plain text: bound as SQLiteLikePattern::literal,
// with "\" named as the escape of every pattern that reads one.
const std::string chatStatement = chatColumns + R"(        chat.chat_identifier LIKE '%' || ? || '%' ESCAPE '\' OR
        chat.display_name LIKE '%' || ? || '%' ESCAPE '\' OR
        (chat.chat_identifier LIKE '%chat%' AND chat.display_name LIKE '%' || ? || '%' ESCAPE '\')
    GROUP BY
        chat.chat_identifier
    ORDER BY
        last_message_date DESC
    LIMIT ?)";

// The name picks a recipient, and matches as plain text as well.
const std::string contactStatement = chatColumns + R"(        chat.display_name LIKE '%' || ? || '%' ESCAPE '\' OR
        chat.chat_identifier LIKE '%' || ? || '%' ESCAPE '\'
    GROUP BY
        chat.chat_identifier
    ORDER BY
        last_message_date DESC
    LIMIT 10)";

// message.date is read as nanoseconds after 2001-01-01 UTC. It is divided by 1000000000 and
// shifted by that date's Unix seconds, so a stored 0 reads as 2001-01-01T00:00:00.000Z. The
// integer division drops sub-second digits, so the fraction is always .000. Each attachment of a
// message adds a joined row; the GROUP BY that messageStatement appends collapses them to one row
// per guid.
const std::string messageBase = R"(    SELECT
        message.guid,
        message.text,
        strftime('%Y-%m-%dT%H:%M:%fZ', datetime(
            message.date / 1000000000 + strftime('%s', '2001-01-01'),
            'unixepoch'
        )) AS date,
        message.is_from_me,
        message.is_read,
        chat.chat_identifier,
        chat.display_name,
        message.service,
        CASE WHEN attachment.filename IS NOT NULL THEN 1 ELSE 0 END as has_attachment,
        attachment.mime_type as attachment_mime_type
    FROM
        message
        JOIN chat_message_join ON message."ROWID" = chat_message_join.message_id
        JOIN chat ON chat_message_join.chat_id = chat."ROWID"
        LEFT JOIN message_attachment_join ON message."ROWID" = message_attachment_join.message_id
        LEFT JOIN attachment ON message_attachment_join.attachment_id = attachment."ROWID"
    WHERE
        message.text IS NOT NULL)";

// Reads one chat row; none when the row has no chat identifier.
std::optional<MessagesChat> readChat(const SQLiteStatement& row) {
    // A row with a NULL identifier is skipped rather than treated as an error. Column positions
    // follow chatColumns: 0 guid, 1 identifier, 2 display name, 3 service, 4 group name, 5 group
    // flag, 6 newest time.
    auto identifier = row.text(1);
    if (!identifier) return std::nullopt;
    MessagesChat chat;
    chat.chatIdentifier = *identifier;
    chat.isGroup = row.integer(5) == 1;
    // Only a one-to-one chat whose identifier starts with "+" gets a phone number.
    if (!chat.isGroup && chat.chatIdentifier.starts_with("+")) chat.phoneNumber = chat.chatIdentifier;
    chat.groupName = row.text(4);
    chat.displayName = row.text(2);
    // The display name falls back in order: the stored name, then the group name, then the phone
    // number, and finally "Unknown".
    if (!chat.displayName) chat.displayName = chat.groupName ? chat.groupName : chat.phoneNumber;
    if (!chat.displayName) chat.displayName = "Unknown";
    chat.lastMessageDate = row.text(6);
    chat.service = row.text(3);
    return chat;
}

MessagesMessage readMessage(const SQLiteStatement& row) {
    MessagesMessage message;
    message.guid = row.text(0).value_or("");
    message.text = row.text(1).value_or("");
    message.date = row.text(2).value_or("");
    message.isFromMe = row.integer(3) == 1;
    message.isRead = row.integer(4) == 1;
    message.chatIdentifier = row.text(5).value_or("");
    // The query selects no per-message handle, so the sender is the chat identifier. In a group
    // chat, that is the group's identifier.
    message.sender = message.chatIdentifier;
    message.senderName = row.text(6);
    message.service = row.text(7).value_or("");
    message.hasAttachment = row.integer(8) == 1;
    // The attachment type is set only when a MIME type was joined in. Otherwise it keeps its
    // default.
    if (auto mimeType = row.text(9)) message.attachmentType = MessagesMessage::attachmentTypeFor(*mimeType);
    return message;
}

}  // namespace

void MessagesDatabase::query(const std::string& sql, const Binder& bind, const RowReader& read) const {
    const auto& logger = ComponentLogger::shared<"MessagesTools">();
    std::optional<SQLiteDatabase> database;
    try {
        // Held in optionals so each object can be built inside its own try block and still be used
        // after it.
        database.emplace(SQLiteDatabase::openReadOnly(path_));
    } catch (const SQLiteError& error) {
        logger.error("💬 Failed to open database: " + error.libraryMessage());
        throw DomainError("MessagesTools", 1, "Failed to open Messages database: " + error.libraryMessage());
    }
    std::optional<SQLiteStatement> statement;
    try {
        statement.emplace(database->prepare(sql));
    } catch (const SQLiteError& error) {
        logger.error("💬 Failed to prepare statement: " + error.libraryMessage());
        throw DomainError("MessagesTools", 2, "Failed to prepare query: " + error.libraryMessage());
    }
    // Binding runs after prepare and before the first step. The binder's positions must match the
    // placeholders in sql.
    bind(*statement);
    SQLiteStatement::Step step;
    while ((step = statement->step()) == SQLiteStatement::Step::row) read(*statement);
    if (step == SQLiteStatement::Step::failed) {
        // A damaged or unreadable file must not read as "nothing found".
        const std::string message = statement->failureMessage();
        logger.error("💬 Failed to read database: " + message);
        throw DomainError("MessagesTools", 5, "Failed to read Messages database: " + message);
    }
}

std::vector<MessagesChat> MessagesDatabase::chats(const std::string& searchTerm, std::int64_t limit) const {
    const std::string term = SQLiteLikePattern::literal(searchTerm);
    std::vector<MessagesChat> found;
    auto bind = [&](SQLiteStatement& statement) {
        // The same escaped term fills all three LIKE placeholders, and the limit fills the fourth.
        for (int position = 1; position <= 3; ++position) statement.bindText(position, term);
        statement.bindInteger(4, limit);
    };
    auto read = [&](const SQLiteStatement& row) {
        if (auto chat = readChat(row)) found.push_back(std::move(*chat));
    };
    query(chatStatement, bind, read);
    return found;
}

std::string MessagesDatabase::messageStatement(bool withText, bool withChat) {
    std::vector<std::string> conditions;
    // In the C++ source '\\' is a single backslash in the SQL, the escape character that
    // SQLiteLikePattern::literal is paired with.
    if (withText) conditions.push_back("message.text LIKE '%' || ? || '%' ESCAPE '\\'");
    if (withChat) conditions.push_back("chat.chat_identifier = ?");
    std::string sql = messageBase;
    // Each filter is joined to "message.text IS NOT NULL" with AND. With both filters present, the
    // statement has three placeholders: text, chat, then limit.
    for (const auto& condition : conditions) sql += " AND " + condition;
    sql += "    GROUP BY message.guid\n    ORDER BY date DESC\n    LIMIT ?";
    return sql;
}

std::vector<MessagesMessage> MessagesDatabase::messages(const std::optional<std::string>& searchText,
                                                        const std::optional<std::string>& chatIdentifier,
                                                        std::int64_t limit) const {
    std::vector<MessagesMessage> found;
    auto bind = [&](SQLiteStatement& statement) {
        // Positions follow the order in which messageStatement appends conditions. For example,
        // with only a chat identifier, the chat goes at 1 and the limit at 2.
        int position = 1;
        if (searchText) statement.bindText(position++, SQLiteLikePattern::literal(*searchText));
        // The chat identifier is compared with "=", not LIKE, so it is bound without escaping.
        if (chatIdentifier) statement.bindText(position++, *chatIdentifier);
        statement.bindInteger(position, limit);
    };
    auto read = [&](const SQLiteStatement& row) { found.push_back(readMessage(row)); };
    query(messageStatement(searchText.has_value(), chatIdentifier.has_value()), bind, read);
    return found;
}

std::vector<MessagesDatabase::ContactCandidate> MessagesDatabase::contactCandidates(const std::string& name) const {
    const std::string term = SQLiteLikePattern::literal(name);
    std::vector<ContactCandidate> found;
    auto bind = [&](SQLiteStatement& statement) {
        // Two placeholders, display name first and then identifier. The limit of ten is fixed in
        // the SQL.
        statement.bindText(1, term);
        statement.bindText(2, term);
    };
    auto read = [&](const SQLiteStatement& row) {
        // Column 2 is read again because readChat replaces a missing display name with fallbacks.
        // The contact score needs the name as stored, with NULL read as an empty string.
        if (auto chat = readChat(row)) found.push_back({std::move(*chat), row.text(2).value_or("")});
    };
    query(contactStatement, bind, read);
    return found;
}

}  // namespace brimlet
