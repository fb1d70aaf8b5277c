/*
 * Builds the JSON form of a chat. Absent optional texts are replaced with fixed defaults, so every
 * one of the seven keys is always present.
 */
#include "Tools/Messages/MessagesChat.h"

namespace brimlet {

JSONObject MessagesChat::toDictionary() const {
    return {
        {"chat_identifier", chatIdentifier},
        {"display_name", displayName.value_or("Unknown")},
        {"phone_number", phoneNumber.value_or("")},
        {"is_group", isGroup},
        {"group_name", groupName.value_or("")},
        {"last_message_date", lastMessageDate.value_or("")},
        {"service", service.value_or("iMessage")},
    };
}

}  // namespace brimlet
