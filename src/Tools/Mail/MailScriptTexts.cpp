/*
 * Holds the AppleScript texts the mail tools run; each ⟨name⟩ marks a slot that is filled before
 * the script runs. The three searches return one line per message with seven fields separated by
 * |||, in the order id, subject, sender, date received, read status, account and mailbox, which is
 * the order the result parser reads. Most scripts wrap each account, mailbox and message in its
 * own try, so one failing item is skipped rather than ending the run.
 */
#include "Tools/Mail/MailScriptTexts.h"

namespace brimlet {

// Walks accounts, then mailboxes, then messages, checking maxLimit before each step so that at
// most limit lines come back. A mailbox is read only when its unread count is above zero and its
// name matches wantedMailbox, where the empty text matches every mailbox. Ids already seen are
// skipped, so a message found in two mailboxes appears once. Subject and sender have ||| replaced
// by | so they cannot add fields, and replaceText resets the global text item delimiters on both
// paths. The no-match and error answers lack seven fields, so the parser ordinarily returns no
// emails for them.
const std::string_view MailScriptTexts::unreadSearch = R"AS(tell application "Mail"
    set messageList to {}
    set resultCount to 0
    set maxLimit to ⟨limit⟩
    set wantedMailbox to "⟨mailbox⟩"
    set processedMessageIDs to {}
    
    try
        set allAccounts to every account
        
        repeat with currentAccount in allAccounts
            if resultCount ≥ maxLimit then exit repeat
            
            try
                set accountName to name of currentAccount
                set accountMailboxes to every mailbox of currentAccount
                
                repeat with currentMailbox in accountMailboxes
                    if resultCount ≥ maxLimit then exit repeat
                    
                    try
                        set mailboxName to name of currentMailbox
                        set unreadCount to unread count of currentMailbox
                        
                        -- Only process mailboxes with unread emails, and only the asked one when a mailbox is asked
                        if unreadCount > 0 and (wantedMailbox is "" or mailboxName is wantedMailbox) then
                            set unreadMessages to (every message of currentMailbox ⟨where clause⟩)
                            
                            repeat with currentMessage in unreadMessages
                                if resultCount ≥ maxLimit then exit repeat
                                
                                try
                                    -- Get email ID for deduplication
                                    set messageId to id of currentMessage
                                    
                                    -- Check if this email has already been processed (prevent Gmail duplicates)
                                    if messageId is not in processedMessageIDs then
                                        set end of processedMessageIDs to messageId
                                        
                                        -- Get email details
                                        set messageSubject to subject of currentMessage
                                        set messageSender to sender of currentMessage
                                        set messageDate to date received of currentMessage
                                        set messageReadStatus to read status of currentMessage
                                        
                                        -- Handle potentially empty fields
                                        if messageSubject is missing value or messageSubject is "" then
                                            set messageSubject to "(No Subject)"
                                        end if
                                        
                                        if messageSender is missing value or messageSender is "" then
                                            set messageSender to "(Unknown Sender)"
                                        end if
                                        
                                        -- Clean content that may contain separators
                                        set messageSubject to my replaceText(messageSubject, "|||", "|")
                                        set messageSender to my replaceText(messageSender, "|||", "|")
                                        
                                        -- Format email information
                                        set messageInfo to ""
                                        set messageInfo to messageInfo & (messageId as string)
                                        set messageInfo to messageInfo & "|||"
                                        set messageInfo to messageInfo & messageSubject
                                        set messageInfo to messageInfo & "|||"
                                        set messageInfo to messageInfo & messageSender
                                        set messageInfo to messageInfo & "|||"
                                        set messageInfo to messageInfo & (messageDate as string)
                                        set messageInfo to messageInfo & "|||"
                                        set messageInfo to messageInfo & (messageReadStatus as string)
                                        set messageInfo to messageInfo & "|||"
                                        set messageInfo to messageInfo & accountName
                                        set messageInfo to messageInfo & "|||"
                                        set messageInfo to messageInfo & mailboxName
                                        
                                        set end of messageList to messageInfo
                                        set resultCount to resultCount + 1
                                    end if
                                    
                                on error
                                    -- Silently skip problematic individual messages
                                end try
                            end repeat
                        end if
                        
                    on error
                        -- Silently skip problematic mailboxes
                    end try
                end repeat
                
            on error
                -- Silently skip problematic accounts
            end try
        end repeat
        
        -- Return results
        if resultCount = 0 then
            return "No unread emails found"
        else
            set resultString to ""
            repeat with i from 1 to count of messageList
                if i > 1 then set resultString to resultString & "\n"
                set resultString to resultString & item i of messageList
            end repeat
            return resultString
        end if
        
    on error errMsg
        return "Script execution error: " & errMsg
    end try
    
end tell

-- Helper function: Replace separators in text
on replaceText(sourceText, searchText, replaceText)
    try
        set AppleScript's text item delimiters to searchText
        set textItems to text items of sourceText
        set AppleScript's text item delimiters to replaceText
        set resultText to textItems as string
        set AppleScript's text item delimiters to ""
        return resultText
    on error
        set AppleScript's text item delimiters to ""
        return sourceText
    end try
end replaceText)AS";

// Looks up a mailbox with this exact name in every account; an account without it raises an error
// that the try skips. The limit is checked before each message and again after each account, so
// the lines stop at the limit. The lines are joined by setting the text item delimiters to a line
// break for the as string conversion, and the delimiters are reset to empty afterwards.
const std::string_view MailScriptTexts::mailboxSearch = R"AS(tell application "Mail"
    set messageList to {}
    set accountsList to every account
    repeat with acc in accountsList
        try
            set targetMailbox to mailbox "⟨mailbox⟩" of acc
            set messages to (every message ⟨where clause⟩ of targetMailbox)
            repeat with msg in messages
                if (count of messageList) >= ⟨limit⟩ then exit repeat
                try
                    set messageInfo to (id of msg) & "|||" & (subject of msg) & "|||" & (sender of msg) & "|||" & (date received of msg) & "|||" & (read status of msg) & "|||" & (name of acc) & "|||" & (name of targetMailbox)
                    set end of messageList to messageInfo
                on error
                    -- Skip problematic messages
                end try
            end repeat
            if (count of messageList) >= ⟨limit⟩ then exit repeat
        on error
            -- Skip accounts that don't have this mailbox
        end try
    end repeat
    
    set AppleScript's text item delimiters to "\n"
    set result to messageList as string
    set AppleScript's text item delimiters to ""
    return result
end tell)AS";

// Reads in two passes. The first pass reads the INBOX of each account. Only when fewer than limit
// lines were found does the second pass read every other mailbox, skipping the one named INBOX so
// those messages are not read again. In the first pass the mailbox field is the fixed text INBOX.
// resultCount is checked before each account, mailbox and message, so with limit 3 and two INBOX
// matches the second pass adds at most one line.
const std::string_view MailScriptTexts::allMailboxesSearch = R"AS(tell application "Mail"
    set messageList to {}
    set resultCount to 0
    set accountsList to every account
    
    -- First, try to get messages from INBOX of each account
    repeat with acc in accountsList
        if resultCount >= ⟨limit⟩ then exit repeat
        try
            set accName to name of acc
            try
                set inboxMailbox to mailbox "INBOX" of acc
                set messages to (every message ⟨where clause⟩ of inboxMailbox)
                repeat with msg in messages
                    if resultCount >= ⟨limit⟩ then exit repeat
                    try
                        set msgSubject to subject of msg
                        set msgSender to sender of msg
                        set msgDate to date received of msg
                        set msgRead to read status of msg
                        set msgId to id of msg
                        set messageInfo to msgId & "|||" & msgSubject & "|||" & msgSender & "|||" & msgDate & "|||" & msgRead & "|||" & accName & "|||INBOX"
                        set end of messageList to messageInfo
                        set resultCount to resultCount + 1
                    on error
                        -- Skip problematic individual messages
                    end try
                end repeat
            on error
                -- Skip accounts without INBOX
            end try
        on error
            -- Skip problematic accounts entirely
        end try
    end repeat
    
    -- If we still need more results, try other mailboxes
    if resultCount < ⟨limit⟩ then
        repeat with acc in accountsList
            if resultCount >= ⟨limit⟩ then exit repeat
            try
                set accName to name of acc
                set mailboxList to every mailbox of acc
                repeat with mb in mailboxList
                    if resultCount >= ⟨limit⟩ then exit repeat
                    set mbName to name of mb
                    if mbName is not "INBOX" then
                        try
                            set messages to (every message ⟨where clause⟩ of mb)
                            repeat with msg in messages
                                if resultCount >= ⟨limit⟩ then exit repeat
                                try
                                    set msgSubject to subject of msg
                                    set msgSender to sender of msg
                                    set msgDate to date received of msg
                                    set msgRead to read status of msg
                                    set msgId to id of msg
                                    set messageInfo to msgId & "|||" & msgSubject & "|||" & msgSender & "|||" & msgDate & "|||" & msgRead & "|||" & accName & "|||" & mbName
                                    set end of messageList to messageInfo
                                    set resultCount to resultCount + 1
                                on error
                                    -- Skip problematic individual messages
                                end try
                            end repeat
                        on error
                            -- Skip problematic mailboxes
                        end try
                    end if
                end repeat
            on error
                -- Skip problematic accounts
            end try
        end repeat
    end if
    
    set AppleScript's text item delimiters to "\n"
    set result to messageList as string
    set AppleScript's text item delimiters to ""
    return result
end tell)AS";

// Looks the message up in three stages: first in the named mailbox of the named account; if that
// raises an error, in each mailbox of that account; and only if the account itself cannot be
// reached, in each mailbox of every account. When the account exists but no mailbox holds the id,
// foundMessage stays missing and the script raises the not-found error. The id is written unquoted
// in the whose test, so it is compared as a number, and the format word picks whether content or
// source is returned.
const std::string_view MailScriptTexts::content = R"AS(tell application "Mail"
    set foundMessage to missing value
    
    -- First try the specific account and mailbox
    try
        tell account "⟨account⟩"
            tell mailbox "⟨mailbox⟩"
                set foundMessage to (first message whose id is ⟨message id⟩)
            end tell
        end tell
    on error
        -- If that fails, search all mailboxes in the account
        try
            tell account "⟨account⟩"
                set allMailboxes to every mailbox
                repeat with mb in allMailboxes
                    try
                        set foundMessage to (first message whose id is ⟨message id⟩) of mb
                        exit repeat
                    on error
                        -- Continue searching in next mailbox
                    end try
                end repeat
            end tell
        on error
            -- If still not found, search all accounts and mailboxes
            set allAccounts to every account
            repeat with acc in allAccounts
                try
                    set allMailboxes to every mailbox of acc
                    repeat with mb in allMailboxes
                        try
                            set foundMessage to (first message whose id is ⟨message id⟩) of mb
                            exit repeat
                        on error
                            -- Continue searching
                        end try
                    end repeat
                    if foundMessage is not missing value then exit repeat
                on error
                    -- Continue with next account
                end try
            end repeat
        end try
    end try
    
    if foundMessage is missing value then
        error "Message with ID ⟨message id⟩ not found"
    end if
    
    return ⟨format word⟩ of foundMessage
end tell)AS";

// Writes one line per account: the name, the email addresses and an unread count. The count comes
// from the INBOX mailbox, else from All Mail, else it is 0. When the include slot is true, each
// mailbox follows as ### name ||| unread count, the grouping the parser's account reader expects.
// Every line ends with a line break, the last one included.
const std::string_view MailScriptTexts::accounts = R"AS(tell application "Mail"
    set output to ""
    set accountsList to every account
    repeat with acc in accountsList
        set accName to name of acc
        set accEmail to (email addresses of acc as string)
        set accUnread to 0
        
        try
            set mainMailbox to (first mailbox of acc whose name is "INBOX")
            set accUnread to unread count of mainMailbox
        on error
            try
                set mainMailbox to (first mailbox of acc whose name is "All Mail")
                set accUnread to unread count of mainMailbox
            on error
                set accUnread to 0
            end try
        end try
        
        set output to output & accName & "|||" & accEmail & "|||" & accUnread
        
        if ⟨include⟩ then
            set mailboxList to every mailbox of acc
            repeat with mb in mailboxList
                set mbName to name of mb
                set mbUnread to unread count of mb
                set output to output & "###" & mbName & "|||" & mbUnread
            end repeat
        end if
        
        set output to output & "\n"
    end repeat
    return output
end tell)AS";

// Finds the first message in the given mailbox of the given account whose id equals the quoted id
// text, and sets its read status to the true or false slot. Nothing is caught, so an unknown
// account, mailbox or id makes the script fail.
const std::string_view MailScriptTexts::mark = R"AS(tell application "Mail"
    tell account "⟨account⟩"
        tell mailbox "⟨mailbox⟩"
            set msg to (first message whose id is "⟨message id⟩")
            set read status of msg to ⟨read⟩
        end tell
    end tell
end tell)AS";

// Marks every unread message in every mailbox of every account. Each mailbox's unread count is
// added to the total before its messages are marked, so a mailbox that fails partway still counts
// in full. Failing mailboxes and accounts are skipped, and the answer is a sentence with the
// total.
const std::string_view MailScriptTexts::markAllInAllAccounts = R"AS(tell application "Mail"
    set totalCount to 0
    set accountsList to every account
    repeat with acc in accountsList
        try
            set mailboxList to every mailbox of acc
            repeat with mb in mailboxList
                try
                    set unreadMessages to (every message whose read status is false) of mb
                    set messageCount to count of unreadMessages
                    set totalCount to totalCount + messageCount
                    repeat with msg in unreadMessages
                        set read status of msg to true
                    end repeat
                on error
                    -- Skip problematic mailboxes
                end try
            end repeat
        on error
            -- Skip problematic accounts
        end try
    end repeat
    return "Marked " & totalCount & " messages as read across all accounts"
end tell)AS";

// Does the same across the mailboxes of one account. The account lookup sits outside any try, so
// an unknown account fails the whole script, while a failing mailbox is skipped.
const std::string_view MailScriptTexts::markAllInAccount = R"AS(tell application "Mail"
    tell account "⟨account⟩"
        set totalCount to 0
        set mailboxList to every mailbox
        repeat with mb in mailboxList
            try
                set unreadMessages to (every message whose read status is false) of mb
                set messageCount to count of unreadMessages
                set totalCount to totalCount + messageCount
                repeat with msg in unreadMessages
                    set read status of msg to true
                end repeat
            on error
                -- Skip problematic mailboxes
            end try
        end repeat
        return "Marked " & totalCount & " messages as read in account ⟨account⟩"
    end tell
end tell)AS";

// Marks the unread messages of one mailbox, counting them before the marks are made. Nothing is
// caught, so an unknown account or mailbox fails the script. The account and mailbox slots also
// appear in the answer text.
const std::string_view MailScriptTexts::markAllInMailbox = R"AS(tell application "Mail"
    tell account "⟨account⟩"
        tell mailbox "⟨mailbox⟩"
            set unreadMessages to (every message whose read status is false)
            set messageCount to count of unreadMessages
            repeat with msg in unreadMessages
                set read status of msg to true
            end repeat
            return "Marked " & messageCount & " messages as read in ⟨mailbox⟩ of ⟨account⟩"
        end tell
    end tell
end tell)AS";

// Asks Mail to synchronize each account and skips any that raise an error; the success sentence
// comes back even when every account failed.
const std::string_view MailScriptTexts::refresh = R"AS(tell application "Mail"
    set accountsList to every account
    repeat with acc in accountsList
        try
            synchronize account acc
        on error
            -- Skip accounts that can't sync
        end try
    end repeat
    return "Mail accounts refreshed successfully"
end tell)AS";

// Asks Mail only for its number of accounts, so any reply shows that the scripting request reached
// Mail and was answered.
const std::string_view MailScriptTexts::accessProbe = R"AS(tell application "Mail"
    return count of accounts
end tell)AS";

// Asks System Events rather than Mail, so the check needs no reply from Mail itself; the test is
// true when the list of process names holds the name Mail.
const std::string_view MailScriptTexts::runningProbe = R"AS(tell application "System Events"
    return (name of processes) contains "Mail"
end tell)AS";

}  // namespace brimlet
