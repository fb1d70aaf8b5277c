/*
 * Implements the messages tools. Two searches read the Messages database through MessagesDatabase,
 * and a send resolves a recipient, builds an AppleScript with MessagesScripts and runs it through
 * ScriptHost. Each execute method reads its arguments with ToolArgumentReader, calls a lower
 * method that may throw DomainError, and turns each caught error and each refused argument into a
 * failure ToolResult. A send runs inside appUse_, which is shared among copies of the value and is
 * handed quitMessages for closing Messages afterwards. The tool list and the dispatch both come
 * from MessagesToolCatalog's rows.
 */
#include "Tools/Messages/MessagesTools.h"

#include <algorithm>
#include <functional>
#include <initializer_list>
#include <map>
#include <string_view>

#include "Platform/Database/AppDatabasePaths.h"
#include "Platform/Foundation/DomainError.h"
#include "Platform/Foundation/UTF8.h"
#include "Platform/Logging/ComponentLogger.h"
#include "Platform/Scripting/AppleScriptString.h"
#include "Platform/Scripting/ScriptHost.h"
#include "Tools/Common/ToolArgumentReader.h"
#include "Tools/Common/ToolJSONAnswer.h"
#include "Tools/Common/ToolRow.h"
#include "Tools/Messages/MessagesContactMatch.h"
#include "Tools/Messages/MessagesDatabase.h"
#include "Tools/Messages/MessagesScripts.h"
#include "Tools/Messages/MessagesToolCatalog.h"

namespace brimlet {
namespace {

// A limit of 0 finds nothing; a negative one never reaches the statement,
// where SQLite would read it as no limit at all.
constexpr CountRange chatLimit{.smallest = 0, .largest = 50, .fallback = 10};
// Same bounds as chatLimit, applied to message searches: at most 100, with 20 as the fallback.
constexpr CountRange messageLimit{.smallest = 0, .largest = 100, .fallback = 20};

// Called as messagesLog() below, so every line in this file goes through ComponentLogger's shared
// accessor for the "MessagesTools" label.
constexpr auto messagesLog = &ComponentLogger::shared<"MessagesTools">;

// Works for any record type with a toDictionary() member and keeps the records' order. An empty
// vector gives an empty array.
template <typename Record>
JSONArray dictionaries(const std::vector<Record>& records) {
    JSONArray list;
    for (const auto& record : records) list.push_back(record.toDictionary());
    return list;
}

}  // namespace

// Only takes the path from AppDatabasePaths. The database itself is opened later, once per search.
MessagesTools::MessagesTools() : dbPath_(AppDatabasePaths::messagesDatabase()) {}

const std::vector<Tool>& MessagesTools::allTools() {
    // Built once, on the first call, from the catalog rows and kept for the rest of the program.
    // Since C++11, initializing a function-local static is thread-safe.
    static const std::vector<Tool> tools = toolDefinitions(MessagesToolCatalog::rows());
    return tools;
}

ToolBody MessagesTools::bodyFor(std::string_view toolName) const {
    // Matches the name against the catalog rows and binds that row's member function to this
    // value.
    return bindTool(*this, MessagesToolCatalog::rows(), toolName);
}

// MARK: - Searching

ToolResult MessagesTools::executeSearchChats(const ToolArguments& arguments) const {
    messagesLog().info("💬 Searching chats...");
    ToolArgumentReader reader(arguments);
    std::string searchTerm = reader.string("search_term").value_or("");
    std::int64_t limit = reader.count("limit", chatLimit);
    // Only an absent or empty term is refused here. A term of spaces passes on to the database
    // query.
    if (searchTerm.empty()) return ToolResult::failure("Search term is required");
    std::vector<Chat> chats;
    try {
        // Only DomainError is caught. The log gets the full description and the answer gets the
        // localized one.
        chats = searchChats(searchTerm, limit);
    } catch (const DomainError& error) {
        messagesLog().error("💬 Error searching chats: " + error.fullDescription());
        return ToolResult::failure("Failed to search chats: " + error.localizedDescription());
    }
    // Finding no chats is a success with a note, not a failure.
    if (chats.empty()) return ToolResult::success("No chats found matching '" + searchTerm + "'");
    auto count = static_cast<std::int64_t>(chats.size());
    return ToolJSONAnswer::make(JSONObject{{"chats", dictionaries(chats)}, {"count", count}});
}

ToolResult MessagesTools::executeSearchLatestMessages(const ToolArguments& arguments) const {
    messagesLog().info("💬 Searching latest messages...");
    ToolArgumentReader reader(arguments);
    auto searchText = reader.string("search_text");
    auto chatIdentifier = reader.string("chat_identifier");
    std::int64_t limit = reader.count("limit", messageLimit);
    std::vector<Message> messages;
    try {
        // Either filter may be absent. Absent filters are passed on as nullopt, and
        // MessagesDatabase decides what that searches.
        messages = searchMessages(searchText, chatIdentifier, limit);
    } catch (const DomainError& error) {
        messagesLog().error("💬 Error searching messages: " + error.fullDescription());
        return ToolResult::failure("Failed to search messages: " + error.localizedDescription());
    }
    if (messages.empty()) return ToolResult::success("No messages found");
    auto count = static_cast<std::int64_t>(messages.size());
    return ToolJSONAnswer::make(JSONObject{{"messages", dictionaries(messages)}, {"count", count}});
}

std::vector<MessagesTools::Chat> MessagesTools::searchChats(const std::string& searchTerm, std::int64_t limit) const {
    messagesLog().info("💬 Searching chats with term: '" + searchTerm + "', limit: " + std::to_string(limit));
    // The MessagesDatabase exists only for this call and is destroyed when it returns. Nothing of
    // it is kept on this value between tool calls.
    auto chats = MessagesDatabase(dbPath_).chats(searchTerm, limit);
    messagesLog().info("💬 Found " + std::to_string(chats.size()) + " chats");
    return chats;
}

std::vector<MessagesTools::Message> MessagesTools::searchMessages(const std::optional<std::string>& searchText,
                                                                  const std::optional<std::string>& chatIdentifier,
                                                                  std::int64_t limit) const {
    messagesLog().info("💬 Searching messages - text: '" + searchText.value_or("") + "', chat: '" +
                  chatIdentifier.value_or("") + "', limit: " + std::to_string(limit));
    auto messages = MessagesDatabase(dbPath_).messages(searchText, chatIdentifier, limit);
    messagesLog().info("💬 Found " + std::to_string(messages.size()) + " messages");
    return messages;
}

std::optional<MessagesTools::Chat> MessagesTools::searchChatByContactName(const std::string& name) const {
    messagesLog().info("💬 Searching for chat with contact name: '" + name + "'");
    // Starting at 0 with a strict > means a tie keeps the earlier candidate. A score of 0 or less
    // can never be chosen.
    double bestScore = 0;
    std::optional<Chat> chosen;
    for (auto& candidate : MessagesDatabase(dbPath_).contactCandidates(name)) {
        double score = MessagesContactMatch::score(name, candidate.storedDisplayName,
                                                   candidate.chat.chatIdentifier, candidate.chat.isGroup);
        // isMatch sets the threshold; only scores it accepts take part in the comparison.
        if (!MessagesContactMatch::isMatch(score)) continue;
        if (score > bestScore) {
            bestScore = score;
            // Moving out of the candidate is fine because the loop never reads it again.
            chosen = std::move(candidate.chat);
        }
    }
    if (chosen) {
        messagesLog().info("💬 Found best match for '" + name + "': " + chosen->displayName.value_or("Unknown") + " (" +
                      chosen->chatIdentifier + ") with score " + MessagesContactMatch::scoreText(bestScore));
    } else {
        messagesLog().info("💬 No match found for contact name '" + name + "'");
    }
    return chosen;
}

// MARK: - Sending

namespace {

// Only blanks count here: a name of letters in any script is a name.
bool isBlank(const std::string& text) {
    // Only ASCII whitespace counts as blank. For example, "  \t" is blank, but a name made of
    // non-breaking spaces is not.
    return text.find_first_not_of(" \t\n\r\v\f") == std::string::npos;
}

bool allScriptable(std::initializer_list<std::string_view> texts) {
    // True only when every text passes isScriptable.
    return std::all_of(texts.begin(), texts.end(), &AppleScriptString::isScriptable);
}

// A contact name picks the recipient, so it has to name someone: an empty or
// blank name, or one holding NUL, would match chats nobody named. Only asked
// when the name is used, that is without a chat identifier.
std::optional<std::string> contactNameRefusal(const std::optional<std::string>& chatIdentifier,
                                              const std::optional<std::string>& contactName) {
    // When a chat identifier is given, the name only decorates the success text, so it is not
    // checked. When neither is given, the caller reports that separately.
    if (chatIdentifier || !contactName) return std::nullopt;
    // The NUL test comes first, so a name that both holds NUL and is otherwise blank gets the NUL
    // message.
    if (!AppleScriptString::isScriptable(*contactName)) return "Contact name must not contain a NUL character";
    if (isBlank(*contactName)) return "Contact name must not be empty or blank";
    return std::nullopt;
}

void quitMessages() {
    messagesLog().info("💬 Quitting Messages app...");
    try {
        // Errors are only logged: the quit runs after the send has its answer and must not turn
        // that answer into a failure.
        MessagesTools::runAppleScript(MessagesScripts::quit());
    } catch (const DomainError& error) {
        messagesLog().error("💬 Error quitting Messages app after sending: " + error.fullDescription());
    }
}

}  // namespace

ToolResult MessagesTools::executeSendMessage(const ToolArguments& arguments) const {
    messagesLog().info("💬 Sending message...");
    ToolArgumentReader reader(arguments);
    auto text = reader.string("text");
    // Only a missing text is refused here; any text that is present goes on to the send.
    if (!text) return ToolResult::failure("Message text is required");
    auto chatIdentifier = reader.string("chat_identifier");
    auto contactName = reader.string("contact_name");

    if (auto refusal = contactNameRefusal(chatIdentifier, contactName)) return ToolResult::failure(*refusal);

    std::string address;
    if (chatIdentifier) {
        // A given chat identifier wins over contact_name. No contact search is done in that case.
        address = *chatIdentifier;
        messagesLog().info("💬 Using provided chat identifier: " + address);
    } else if (contactName) {
        messagesLog().info("💬 Searching for contact: " + *contactName);
        std::optional<Chat> chat;
        try {
            // Database errors from the contact search are answered with their localized text and
            // the name that was searched.
            chat = searchChatByContactName(*contactName);
        } catch (const DomainError& error) {
            return ToolResult::failure("Error searching for contact '" + *contactName +
                                       "': " + error.localizedDescription());
        }
        if (!chat) {
            return ToolResult::failure("No existing chat found for contact '" + *contactName +
                                       "'. Please provide a specific chat_identifier (phone number or email) to "
                                       "start a new conversation.");
        }
        address = chat->chatIdentifier;
        messagesLog().info("💬 Found chat for contact '" + *contactName + "': " + address);
    } else {
        return ToolResult::failure("Either chat_identifier or contact_name must be provided");
    }

    // An absent service_name means iMessage. sendToBuddy also treats any value other than exactly
    // "SMS" as iMessage.
    std::string serviceName = reader.string("service_name").value_or("iMessage");
    auto groupName = reader.string("group_name");
    // An identifier starting with "chat", such as "chat123456", is taken as a group chat. It needs
    // group_name because the group script addresses the chat by that name, not by the identifier.
    if (address.starts_with("chat") && !groupName) return ToolResult::failure("Group name is required for group chats");

    // Refused before any script runs, so nothing is sent with a text changed.
    if (!allScriptable({*text, address, groupName.value_or("")}))
        return ToolResult::failure("Failed to send message: " + AppleScriptString::nulRefusal());

    // The message has gone (or Messages answered why not): a failed quit
    // changes nothing about that, so it is logged and the send reported.
    // Messages is quit once no other call is using it.
    std::string answer;
    try {
        // appUse_ runs the first callback and uses its result, together with its record of other
        // calls using Messages, to decide when quitMessages runs. The send runs whether or not
        // Messages was open.
        appUse_->run(
            [&] {
                // The running check answers the text "true" or "false". Any other answer counts as
                // not running.
                bool wasRunning = runAppleScript(MessagesScripts::runningCheck()) == "true";
                messagesLog().info(std::string("💬 Messages app running: ") + (wasRunning ? "true" : "false"));
                answer = sendMessage(address, *text, serviceName, groupName);
                // Asks for a quit only when this call found Messages closed, so an app the user
                // already had open stays open.
                return !wasRunning;
            },
            quitMessages);
    } catch (const DomainError& error) {
        messagesLog().error("💬 Error sending message: " + error.fullDescription());
        return ToolResult::failure("Failed to send message: " + error.localizedDescription());
    }
    // The send script answers "Success" once Messages took the message, or
    // "Error: " and why not; anything else (nothing, another word) means
    // nothing confirmed the send. Bytes that are not UTF-8 cannot go into an
    // answer as they are.
    const std::string shown = withValidUTF8(answer);
    // Uses find rather than a prefix test, so "Error:" anywhere in the answer counts as failure.
    // For SMS, the setup note is appended to the shown text.
    if (answer.find("Error:") != std::string::npos)
        return ToolResult::failure(serviceName == "SMS" ? shown + MessagesScripts::smsNote() : shown);
    if (answer != "Success")
        return ToolResult::failure("Failed to send message: Messages did not confirm that the message was sent "
                                   "(the script answered \"" + shown + "\")");
    messagesLog().info("💬 Message sent successfully");
    // When a contact name was given, both it and the address are shown, as in "Name
    // (+1234567890)". This also happens when the name came alongside a chat identifier.
    std::string recipient = contactName ? *contactName + " (" + address + ")" : address;
    return ToolResult::success("Message sent successfully to " + recipient);
}

std::string MessagesTools::sendMessage(const std::string& address, const std::string& text,
                                       const std::string& serviceName,
                                       const std::optional<std::string>& groupName) const {
    messagesLog().info("💬 Sending message to: " + address + ", service: " + serviceName +
                  ", group: " + groupName.value_or("none"));
    // A given group name selects the group script, and the address is then not used in it. Without
    // a group name, the address and service go to the buddy script.
    std::string script = groupName ? MessagesScripts::sendToGroup(*groupName, text)
                                   : MessagesScripts::sendToBuddy(address, text, serviceName);
    return runAppleScript(script);
}

std::string MessagesTools::runAppleScript(const std::string& source) {
    // A host is looked up on every run; if none is available, this throws error 3.
    auto host = ScriptHost::languageForName("AppleScript");
    if (!host) throw DomainError("MessagesTools", 3, "Failed to create AppleScript");
    ScriptExecution execution = host->execute(source);
    if (!execution.succeeded) {
        // Error 4 carries the runner's message when there is one, otherwise "Unknown error".
        auto message = execution.errorInfo ? execution.errorInfo->message : std::nullopt;
        throw DomainError("MessagesTools", 4, message.value_or("Unknown error"));
    }
    // A script that succeeds with no string result answers "". executeSendMessage reports that as
    // an unconfirmed send.
    return execution.resultString.value_or("");
}

}  // namespace brimlet
