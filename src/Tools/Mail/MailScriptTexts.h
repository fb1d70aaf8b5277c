#pragma once

#include <string_view>

namespace brimlet {

// The AppleScript texts the mail tools send to Mail and System Events, with
// their insertion points written as ⟨name⟩. `ScriptTemplate::fill` puts the
// values in; every text value is escaped first.
struct MailScriptTexts {
    static const std::string_view unreadSearch;        // ⟨limit⟩, ⟨mailbox⟩ (empty: every one), ⟨where clause⟩
    static const std::string_view mailboxSearch;       // ⟨mailbox⟩ ⟨where clause⟩ ⟨limit⟩
    static const std::string_view allMailboxesSearch;  // ⟨where clause⟩ ⟨limit⟩
    static const std::string_view content;             // ⟨account⟩ ⟨mailbox⟩ ⟨message id⟩ ⟨format word⟩
    static const std::string_view accounts;            // ⟨include⟩
    static const std::string_view mark;                // ⟨account⟩ ⟨mailbox⟩ ⟨message id⟩ ⟨read⟩
    static const std::string_view markAllInAllAccounts;
    static const std::string_view markAllInAccount;    // ⟨account⟩
    static const std::string_view markAllInMailbox;    // ⟨account⟩ ⟨mailbox⟩
    static const std::string_view refresh;
    static const std::string_view accessProbe;
    static const std::string_view runningProbe;
};

}  // namespace brimlet
