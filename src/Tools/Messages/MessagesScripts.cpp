/*
 * Builds the AppleScript source texts that check whether Messages is running, quit it, and send a
 * text to a group chat or to one participant. Both send scripts share one wrapper that reports the
 * outcome as a returned string. Each caller-supplied text goes through AppleScriptString::literal
 * before it is spliced in.
 */
#include "Tools/Messages/MessagesScripts.h"

#include "Platform/Scripting/AppleScriptString.h"

namespace brimlet {
namespace {

// Runs the lines that send inside a try block: "Success", or "Error: " and
// Messages' own message.
std::string sendScript(const std::string& sendLines) {
    // The send lines must already be indented to sit inside the try block. An error raised by
    // Messages is caught and returned as text, so a refused send still ends the script normally.
    return "    tell application \"Messages\"\n"
           "        try\n" +
           sendLines +
           "            return \"Success\"\n"
           "        on error errMsg\n"
           "            return \"Error: \" & errMsg\n"
           "        end try\n"
           "    end tell";
}

}  // namespace

std::string MessagesScripts::runningCheck() {
    return "    tell application \"System Events\"\n"
           "        return (count of (every process whose name is \"Messages\")) > 0\n"
           "    end tell";
}

std::string MessagesScripts::quit() {
    return "    tell application \"Messages\"\n"
           "        quit\n"
           "    end tell";
}

std::string MessagesScripts::sendToGroup(const std::string& groupName, const std::string& text) {
    return sendScript("            set targetChat to chat " + AppleScriptString::literal(groupName) + "\n"
                      "            send " + AppleScriptString::literal(text) + " to targetChat\n");
}

std::string MessagesScripts::sendToBuddy(const std::string& address, const std::string& text,
                                         const std::string& serviceName) {
    // Only the exact text "SMS" selects SMS, so "sms" or any other value sends over iMessage. The
    // word is spliced unquoted as the service-type constant, which is why it is narrowed to these
    // two.
    std::string service = serviceName == "SMS" ? "SMS" : "iMessage";
    return sendScript("            set targetService to (service 1 whose service type = " + service + ")\n"
                      "            set targetBuddy to participant " + AppleScriptString::literal(address) +
                      " of targetService\n"
                      "            send " + AppleScriptString::literal(text) + " to targetBuddy\n");
}

const std::string& MessagesScripts::smsNote() {
    static const std::string note =
        "\n\nNote: SMS sending requires iPhone setup. Ensure:\n"
        "1. iPhone and Mac signed into same Apple ID\n"
        "2. iPhone Settings → Messages → Text Message Forwarding enabled for this Mac\n"
        "3. Both devices have Bluetooth/WiFi enabled\n"
        "4. iPhone has cellular signal";
    return note;
}

}  // namespace brimlet
