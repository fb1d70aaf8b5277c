#pragma once

#include <optional>
#include <string>

#include "Platform/JSON/JSONValue.h"

namespace brimlet {

// One chat found in the Messages database.
struct MessagesChat {
    std::string chatIdentifier{};              // phone number, e-mail address or group id holding "chat"
    std::optional<std::string> displayName{};  // the name to show
    std::optional<std::string> phoneNumber{};  // the identifier of a one-to-one chat that begins with "+"
    bool isGroup = false;
    std::optional<std::string> groupName{};        // a group chat's non-empty display name
    std::optional<std::string> lastMessageDate{};  // newest message, "YYYY-MM-DDTHH:MM:SS.000Z"
    std::optional<std::string> service{};          // "iMessage", "SMS", ...

    // The JSON form: seven keys, all present, absent texts given their
    // defaults ("Unknown", "", "iMessage").
    JSONObject toDictionary() const;
};

}  // namespace brimlet
