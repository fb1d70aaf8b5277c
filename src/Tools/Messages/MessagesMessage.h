#pragma once

#include <optional>
#include <string>

#include "Platform/JSON/JSONValue.h"

namespace brimlet {

// One message found in the Messages database.
struct MessagesMessage {
    std::string guid{};
    std::string text{};
    std::string sender{};                     // the identifier of the message's chat
    std::optional<std::string> senderName{};  // that chat's display name
    std::string chatIdentifier{};
    std::string date{};  // "YYYY-MM-DDTHH:MM:SS.000Z"
    bool isFromMe = false;
    bool isRead = false;
    std::string service{};
    bool hasAttachment = false;
    std::optional<std::string> attachmentType{};  // "image", "video", "audio" or "file"

    // The kind of attachment a MIME type names: "image", "video" and "audio" by
    // its exact prefix, "file" for anything else.
    static std::string attachmentTypeFor(const std::string& mimeType);

    // The JSON form: ten keys, all present; "sender" is "Me" for the user's
    // own messages, else the chat's name or identifier.
    JSONObject toDictionary() const;
};

}  // namespace brimlet
