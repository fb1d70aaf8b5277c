#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/MCP/Tool.h"
#include "Tools/Common/ToolBody.h"
#include "Tools/Messages/MessagesAppUse.h"
#include "Tools/Messages/MessagesChat.h"
#include "Tools/Messages/MessagesMessage.h"

namespace brimlet {

// The messages tool group: searches chats and recent messages in the Messages
// database (read-only) and sends messages through the Messages application.
// A plain value holding the database's path and the record of the calls
// using the Messages application (shared by copies). Bodies answer every
// failure as a text with the error flag set and keep no other state between
// calls.
class MessagesTools {
public:
    using Chat = MessagesChat;
    using Message = MessagesMessage;

    // The user's Messages database (~/Library/Messages/chat.db, or the folder
    // that $BRIMLET_MESSAGES_DIR names).
    MessagesTools();
    explicit MessagesTools(std::string dbPath) : dbPath_(std::move(dbPath)) {}

    const std::string& dbPath() const { return dbPath_; }

    static const std::vector<Tool>& allTools();
    // The body of one of the group's tools, bound to this value; empty for a
    // name that is not the group's.
    ToolBody bodyFor(std::string_view toolName) const;

    ToolResult executeSearchChats(const ToolArguments& arguments) const;
    ToolResult executeSearchLatestMessages(const ToolArguments& arguments) const;
    ToolResult executeSendMessage(const ToolArguments& arguments) const;

    // Throw DomainError("MessagesTools", 1 or 2) when the database does not
    // open or a statement does not prepare, and ("MessagesTools", 5) when
    // reading it fails part-way (a damaged file).
    std::vector<Chat> searchChats(const std::string& searchTerm, std::int64_t limit) const;
    std::vector<Message> searchMessages(const std::optional<std::string>& searchText,
                                        const std::optional<std::string>& chatIdentifier, std::int64_t limit) const;
    // The best-scoring chat among the ten newest that hold the name as
    // written ("%" and "_" match only themselves); none when no chat holds it.
    std::optional<Chat> searchChatByContactName(const std::string& name) const;

    // Builds the group or buddy script and runs it; returns its answer
    // ("Success" or "Error: ..."), throws the runner's errors.
    std::string sendMessage(const std::string& address, const std::string& text, const std::string& serviceName,
                            const std::optional<std::string>& groupName) const;
    // Runs a script once. Throws DomainError("MessagesTools", 3) when no script
    // runner is available and ("MessagesTools", 4) when the script fails.
    static std::string runAppleScript(const std::string& source);

private:
    std::string dbPath_;
    std::shared_ptr<MessagesAppUse> appUse_ = std::make_shared<MessagesAppUse>();
};

}  // namespace brimlet
