#pragma once

#include <string>

namespace brimlet {

// The AppleScript texts of sending a message. Every outside text goes into
// the scripts escaped as a string literal's body, so it cannot end its
// literal or change what the script does.
class MessagesScripts {
public:
    // Answers "true" or "false": whether Messages is running.
    static std::string runningCheck();
    static std::string quit();
    // Sends the text to the group chat named `groupName`.
    static std::string sendToGroup(const std::string& groupName, const std::string& text);
    // Sends the text to the address over SMS when `serviceName` is exactly
    // "SMS", over iMessage otherwise.
    static std::string sendToBuddy(const std::string& address, const std::string& text, const std::string& serviceName);

    // Appended to an "Error:" answer of an SMS send.
    static const std::string& smsNote();
};

}  // namespace brimlet
