/*
 * Sorts attachment MIME types into four kinds and turns one message record into the flat JSON
 * object the message searches answer with. Unset optionals become an empty string, or fall back to
 * the raw sender.
 */
#include "Tools/Messages/MessagesMessage.h"

namespace brimlet {

std::string MessagesMessage::attachmentTypeFor(const std::string& mimeType) {
    // The prefix test is case-sensitive, so "Image/png" falls through to "file".
    if (mimeType.starts_with("image/")) return "image";
    if (mimeType.starts_with("video/")) return "video";
    if (mimeType.starts_with("audio/")) return "audio";
    return "file";
}

JSONObject MessagesMessage::toDictionary() const {
    return {
        {"guid", guid},
        {"text", text},
        {"sender", isFromMe ? std::string("Me") : senderName.value_or(sender)},
        {"chat_identifier", chatIdentifier},
        {"date", date},
        {"is_from_me", isFromMe},
        {"is_read", isRead},
        {"service", service},
        {"has_attachment", hasAttachment},
        {"attachment_type", attachmentType.value_or("")},
    };
}

}  // namespace brimlet
