#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/JSON/JSONValue.h"
#include "Platform/MCP/Tool.h"
#include "Tools/Common/ToolBody.h"

namespace brimlet {

// The mail tool group: eight tools that send, search, read and mark mail,
// list the accounts, refresh them and check the automation permission, each
// by an AppleScript sent to Mail through the script host. A plain value with
// no state; any number of calls may run at once. Bodies answer every failure
// as a text with the error flag set (the permission check folds its failures
// into its answer) and never throw.
class MailTools {
public:
    static const std::vector<Tool>& allTools();
    // The body of one of the group's tools, bound to this value; empty for a
    // name that is not the group's.
    ToolBody bodyFor(std::string_view toolName) const;

    ToolResult executeSendEmail(const ToolArguments& arguments) const;
    ToolResult executeSearchEmails(const ToolArguments& arguments) const;
    ToolResult executeGetEmailContent(const ToolArguments& arguments) const;
    ToolResult executeGetAccounts(const ToolArguments& arguments) const;
    ToolResult executeMarkEmail(const ToolArguments& arguments) const;
    ToolResult executeCheckMailPermissions() const;
    ToolResult executeRefreshMail() const;
    ToolResult executeMarkAllRead(const ToolArguments& arguments) const;

    // Sends one message and answers the confirmation; throws the runner's
    // error when the script fails, and an error of its own when Mail does
    // not answer that the message was sent.
    std::string sendEmail(const std::vector<std::string>& to, const std::vector<std::string>& cc,
                          const std::string& subject, const std::string& content,
                          const std::optional<std::string>& fromAccount) const;

    struct SearchParameters {
        std::optional<std::string> query;
        std::optional<std::string> from;
        std::optional<std::string> to;
        std::optional<std::string> afterDate;
        std::optional<std::string> beforeDate;
        std::optional<std::string> mailbox;
        std::int64_t limit = 20;
        std::string readStatus = "all";
    };
    // Runs the search and answers {"emails", "count", "limit"}; throws the
    // runner's error when the script fails.
    JSONValue searchEmails(const SearchParameters& parameters) const;

    // Runs a script with the given number of attempts and answers its result
    // text; failures are thrown as errors of the domain "MailTools".
    static std::string runAppleScript(const std::string& script, int maxRetries);
};

}  // namespace brimlet
