#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "Tools/Messages/MessagesChat.h"
#include "Tools/Messages/MessagesMessage.h"

namespace brimlet {

class SQLiteStatement;

// Read-only queries of the Messages database. Every query opens its own
// connection and closes it before returning, so queries may run at once on
// any threads; outside text is only ever bound as a parameter, and every
// search (chats, messages, the contact search that picks a recipient) matches
// its text as plain text: "%" and "_" match only themselves.
// Open and prepare failures throw DomainError("MessagesTools", 1 or 2), and a
// step that fails part-way (a damaged file) DomainError("MessagesTools", 5).
class MessagesDatabase {
public:
    // A chat row of the contact search, with the display name as stored
    // (empty when NULL), which the contact match scores.
    struct ContactCandidate {
        MessagesChat chat;
        std::string storedDisplayName;
    };

    explicit MessagesDatabase(std::string path) : path_(std::move(path)) {}

    // Chats whose identifier or display name contains the text, newest first.
    std::vector<MessagesChat> chats(const std::string& searchTerm, std::int64_t limit) const;
    // Messages with a text, newest first, optionally only those containing a
    // text and only those of one chat.
    std::vector<MessagesMessage> messages(const std::optional<std::string>& searchText,
                                          const std::optional<std::string>& chatIdentifier,
                                          std::int64_t limit) const;
    // The ten chats with the newest messages whose display name or identifier
    // contains the name.
    std::vector<ContactCandidate> contactCandidates(const std::string& name) const;

private:
    // The message statement for the filters present.
    static std::string messageStatement(bool withText, bool withChat);

    using Binder = std::function<void(SQLiteStatement&)>;
    using RowReader = std::function<void(const SQLiteStatement&)>;
    void query(const std::string& sql, const Binder& bind, const RowReader& read) const;

    std::string path_;
};

}  // namespace brimlet
