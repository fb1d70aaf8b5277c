/*
 * Builds the AppleScript texts the mail tools run. The send script is assembled inline, and every
 * other script fills a fixed template. Account, mailbox and search values are escaped first, while
 * limits, switches and condition text go in as written. A search runs searchConditions, then
 * whereClause, then one of the three search builders.
 */
#include "Tools/Mail/MailScriptBuilder.h"

#include "Platform/Scripting/AppleScriptString.h"
#include "Tools/Common/ScriptTemplate.h"
#include "Tools/Mail/MailScriptTexts.h"

namespace brimlet {

namespace {

std::string escaped(const std::string& text) { return AppleScriptString::escaped(text); }

// An empty text counts the same as an absent one, so an empty sender or filter adds nothing to the
// script.
bool isGiven(const std::optional<std::string>& text) { return text && !text->empty(); }

// Writes one make-new-recipient statement per address, numbered from 1 and joined by line breaks.
// For kind to and two addresses, the variables are toRecipient1 and toRecipient2. An empty address
// list gives an empty text.
std::string recipientLines(const std::string& kind, const std::vector<std::string>& addresses) {
    std::string lines;
    for (std::size_t index = 0; index < addresses.size(); ++index) {
        if (index > 0) lines += "\n";
        const std::string number = std::to_string(index + 1);
        lines += "                set " + kind + "Recipient" + number + " to make new " + kind + " recipient at end of " +
                 kind + " recipients with properties {address:\"" + escaped(addresses[index]) + "\"}";
    }
    return lines;
}

}  // namespace

std::string MailScriptBuilder::send(const std::vector<std::string>& to, const std::vector<std::string>& cc,
                                    const std::string& subject, const std::string& content,
                                    const std::optional<std::string>& fromAccount) {
    // The sender property is added only when an account is given; otherwise the message is made
    // without one.
    std::string properties = "subject:\"" + escaped(subject) + "\", content:\"" + escaped(content) + "\"";
    if (isGiven(fromAccount)) properties += ", sender:\"" + escaped(*fromAccount) + "\"";
    // The to recipients come before the cc recipients, both inside tell newMessage. Send is the
    // last statement, so every recipient is attached before the message goes out.
    return "tell application \"Mail\"\n"
           "    set newMessage to make new outgoing message with properties {" + properties + "}\n"
           "    tell newMessage\n" +
           recipientLines("to", to) + "\n" + recipientLines("cc", cc) +
           "\n"
           "        send\n"
           "    end tell\n"
           "end tell";
}

std::vector<std::string> MailScriptBuilder::searchConditions(const SearchConditions& conditions) {
    std::vector<std::string> result;
    if (isGiven(conditions.query)) {
        const std::string query = escaped(*conditions.query);
        // The or pair is put in parentheses so that the and joins made by whereClause keep it as
        // one condition.
        result.push_back("(subject contains \"" + query + "\" or content contains \"" + query + "\")");
    }
    if (isGiven(conditions.from)) result.push_back("sender contains \"" + escaped(*conditions.from) + "\"");
    if (isGiven(conditions.to)) result.push_back("to recipient contains \"" + escaped(*conditions.to) + "\"");
    if (conditions.readStatus == "read") result.push_back("read status is true");
    else if (conditions.readStatus == "unread") result.push_back("read status is false");
    return result;
}

// For the conditions A and B the result is whose A and B. The empty result lets the template slot
// vanish, so the script asks for every message.
std::string MailScriptBuilder::whereClause(const std::vector<std::string>& conditions) {
    if (conditions.empty()) return "";
    std::string clause = "whose ";
    for (std::size_t index = 0; index < conditions.size(); ++index) {
        if (index > 0) clause += " and ";
        clause += conditions[index];
    }
    return clause;
}

std::string MailScriptBuilder::unreadSearch(const std::optional<std::string>& mailbox, const std::string& whereClause,
                                            std::int64_t limit) {
    // An absent mailbox becomes the empty text, which the template treats as any mailbox. The
    // limit goes in as a decimal number.
    return ScriptTemplate::fill(MailScriptTexts::unreadSearch, {{"limit", std::to_string(limit)},
                                                                {"mailbox", escaped(mailbox.value_or(""))},
                                                                {"where clause", whereClause}});
}

std::string MailScriptBuilder::mailboxSearch(const std::string& mailbox, const std::string& whereClause,
                                             std::int64_t limit) {
    return ScriptTemplate::fill(MailScriptTexts::mailboxSearch, {{"mailbox", escaped(mailbox)},
                                                                 {"where clause", whereClause},
                                                                 {"limit", std::to_string(limit)}});
}

std::string MailScriptBuilder::allMailboxesSearch(const std::string& whereClause, std::int64_t limit) {
    return ScriptTemplate::fill(MailScriptTexts::allMailboxesSearch,
                                {{"where clause", whereClause}, {"limit", std::to_string(limit)}});
}

std::string MailScriptBuilder::content(const std::string& account, const std::string& mailbox,
                                       const std::string& messageId, bool source) {
    // The format word chooses whether the script returns the message's content or its raw source
    // property.
    return ScriptTemplate::fill(MailScriptTexts::content, {{"account", escaped(account)},
                                                           {"mailbox", escaped(mailbox)},
                                                           {"message id", escaped(messageId)},
                                                           {"format word", source ? "source" : "content"}});
}

std::string MailScriptBuilder::accounts(bool includeMailboxes) {
    // The switch goes in as the AppleScript literal true or false and decides whether mailbox
    // groups follow each account line.
    return ScriptTemplate::fill(MailScriptTexts::accounts, {{"include", includeMailboxes ? "true" : "false"}});
}

std::string MailScriptBuilder::mark(const std::string& account, const std::string& mailbox,
                                    const std::string& messageId, bool read) {
    return ScriptTemplate::fill(MailScriptTexts::mark, {{"account", escaped(account)},
                                                        {"mailbox", escaped(mailbox)},
                                                        {"message id", escaped(messageId)},
                                                        {"read", read ? "true" : "false"}});
}

// Without an account, every account is marked and any given mailbox is ignored. With an account
// but no mailbox, every mailbox of that account is marked.
std::string MailScriptBuilder::markAllRead(const std::optional<std::string>& account,
                                           const std::optional<std::string>& mailbox) {
    if (!account) return std::string(MailScriptTexts::markAllInAllAccounts);
    if (!mailbox) return ScriptTemplate::fill(MailScriptTexts::markAllInAccount, {{"account", escaped(*account)}});
    return ScriptTemplate::fill(MailScriptTexts::markAllInMailbox,
                                {{"account", escaped(*account)}, {"mailbox", escaped(*mailbox)}});
}

// These three scripts take no values, so their fixed texts are returned as they stand.
std::string MailScriptBuilder::refresh() { return std::string(MailScriptTexts::refresh); }
std::string MailScriptBuilder::accessProbe() { return std::string(MailScriptTexts::accessProbe); }
std::string MailScriptBuilder::runningProbe() { return std::string(MailScriptTexts::runningProbe); }

}  // namespace brimlet
