#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace brimlet {

// Builds the mail tools' AppleScript texts. Every text value is escaped for
// an AppleScript string literal before it goes in; numbers and switches are
// written by the builder itself.
class MailScriptBuilder {
public:
    static std::string send(const std::vector<std::string>& to, const std::vector<std::string>& cc,
                            const std::string& subject, const std::string& content,
                            const std::optional<std::string>& fromAccount);

    // The conditions of a search, in order: words in subject or content,
    // sender, recipient, read status ("read" or "unread"; other values add
    // nothing). Empty texts count as absent.
    struct SearchConditions {
        std::optional<std::string> query;
        std::optional<std::string> from;
        std::optional<std::string> to;
        std::string readStatus = "all";
    };
    static std::vector<std::string> searchConditions(const SearchConditions& conditions);
    // "whose " and the conditions joined with " and "; empty without any.
    static std::string whereClause(const std::vector<std::string>& conditions);
    // The unread messages of every mailbox, or only of the mailboxes named
    // `mailbox`, that meet the where clause (which holds the unread condition).
    static std::string unreadSearch(const std::optional<std::string>& mailbox, const std::string& whereClause,
                                    std::int64_t limit);
    static std::string mailboxSearch(const std::string& mailbox, const std::string& whereClause, std::int64_t limit);
    static std::string allMailboxesSearch(const std::string& whereClause, std::int64_t limit);

    // `messageId` must be a decimal number: it stands unquoted in the script.
    static std::string content(const std::string& account, const std::string& mailbox, const std::string& messageId,
                               bool source);
    static std::string accounts(bool includeMailboxes);

    static std::string mark(const std::string& account, const std::string& mailbox, const std::string& messageId,
                            bool read);
    static std::string markAllRead(const std::optional<std::string>& account, const std::optional<std::string>& mailbox);
    static std::string refresh();
    static std::string accessProbe();
    static std::string runningProbe();
};

}  // namespace brimlet
