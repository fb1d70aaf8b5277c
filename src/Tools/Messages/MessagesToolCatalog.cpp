/*
 * Declares the input schemas and the static table of the three messages tools. Each row pairs a
 * tool's name and description with its schema builder, the MessagesTools member that runs it, and
 * the texts shown or logged for it. rows() hands the table out, and the order of the rows is the
 * order in which the tools are listed.
 */
#include "Tools/Messages/MessagesToolCatalog.h"

#include "Tools/Common/ToolSchema.h"
#include "Tools/Messages/MessagesTools.h"

namespace brimlet {
namespace {

using S = ToolSchema;

// Only search_term is required. The default and maximum stated for limit (10 and 50) match
// chatLimit in MessagesTools.cpp, which is what actually bounds the value.
JSONValue searchChatsSchema() {
    return S::object({S::property("search_term", "string",
                                  "Search term to find chats (contact name, phone number, email, or group name). "
                                  "Separate multiple terms with spaces for better matching."),
                      S::property("limit", "integer", "Maximum number of results to return (default: 10, max: 50)")},
                     {"search_term"});
}

// No property is required, so the schema accepts an empty arguments object. The limit text (20 and
// 100) matches messageLimit in MessagesTools.cpp.
JSONValue searchLatestMessagesSchema() {
    return S::object({S::property("search_text", "string", "Text to search for in message content"),
                      S::property("chat_identifier", "string",
                                  "Optional: specific chat identifier to search within (e.g., '+1234567890' for SMS "
                                  "or 'iMessage;-;someone@example.com' for iMessage)"),
                      S::property("limit", "integer",
                                  "Maximum number of results to return (default: 20, max: 100)")});
}

// The schema requires only text. The rules that chat_identifier or contact_name must be given, and
// that group_name is needed for identifiers starting with "chat", are enforced in
// executeSendMessage, not here. The enum lists the two service values that sendToBuddy tells
// apart.
JSONValue sendMessageSchema() {
    return S::object({S::property("chat_identifier", "string",
                                  "Chat identifier (phone number like '+1234567890' or email for iMessage, or 'chat' "
                                  "ID for groups). Optional if contact_name is provided."),
                      S::property("contact_name", "string",
                                  "Contact name to search for (e.g., 'Mira Holt'). Will search existing chats to "
                                  "find matching contact. Optional if chat_identifier is provided."),
                      S::property("text", "string", "The message text to send"),
                      S::enumeration("service_name", "string",
                                     "Service to use for sending (iMessage or SMS). Default is iMessage. SMS requires "
                                     "iPhone with Text Message Forwarding enabled and both devices on same Apple ID.",
                                     {"iMessage", "SMS"}),
                      S::property("group_name", "string", "Required for group chats: the name of the group")},
                     {"text"});
}

// One row per tool, in the order of "tools/list"; a new tool of the group is
// registered here and nowhere else.
constexpr ToolRow<MessagesTools> messagesTools[] = {
    {.name = "messages_search_chats",
     .description = "Search for chats/conversations in Messages app by contact name, phone number, or group name",
     .inputSchema = searchChatsSchema,
     .body = &MessagesTools::executeSearchChats,
     .emoji = "💬",
     .errorPrefix = "Error searching chats: ",
     .errorLogText = "❌ Messages search chats error: ",
     .displayText = "Search for chats/conversations in Messages"},
    {.name = "messages_search_latest",
     .description = "Search for recent messages by content, sender, or within a specific chat",
     .inputSchema = searchLatestMessagesSchema,
     .body = &MessagesTools::executeSearchLatestMessages,
     .emoji = "💬",
     .errorPrefix = "Error searching messages: ",
     .errorLogText = "❌ Messages search latest error: ",
     .displayText = "Search for recent messages by content"},
    {.name = "messages_send",
     .description = "Send a message via iMessage or SMS to a contact or group chat. You can specify either a contact_name "
                    "(searches existing chats) or chat_identifier (phone/email). NOTE: SMS sending requires iPhone setup - "
                    "both devices must be signed into the same Apple ID, iPhone must have 'Text Message Forwarding' enabled "
                    "for this Mac, and both devices need Bluetooth/WiFi enabled with iPhone having cellular signal.",
     .inputSchema = sendMessageSchema,
     .body = &MessagesTools::executeSendMessage,
     .emoji = "💬",
     .errorPrefix = "Error sending message: ",
     .errorLogText = "❌ Messages send error: ",
     .displayText = "Send a message via iMessage or SMS"},
};

}  // namespace

// Hands out the file's static array as ToolRows. Because the array has static storage, it outlives
// every caller that keeps the rows.
ToolRows<MessagesTools> MessagesToolCatalog::rows() { return messagesTools; }

}  // namespace brimlet
