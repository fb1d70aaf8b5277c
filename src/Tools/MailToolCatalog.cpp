/*
 * Builds the schema for each of the eight mail tools and gathers them in a fixed order. Each
 * schema is a name, a description and an object schema of typed properties with its required list.
 * Each describer stands alone and builds a fresh Tool on every call.
 */
#include "Tools/MailToolCatalog.h"

#include "Tools/ToolSchema.h"

namespace brimlet {
namespace {

using S = ToolSchema;

// Shared wording keeps the three properties that locate one message reading the same in
// mail_get_content and mail_mark.
const char* const kMessageIdDescription = "The unique ID of the email message";
const char* const kAccountNameDescription = "The name of the email account containing the message";
const char* const kMailboxNameDescription = "The name of the mailbox containing the message";

}  // namespace

// Only to, subject and content are required; cc and from_account may be left out.
Tool MailToolCatalog::sendEmailDescription() {
    return {"mail_send", "Send an email using Apple Mail with recipients, subject, and content",
            S::object({S::array("to", "string", "Recipient email addresses. Must be valid email addresses."),
                       S::array("cc", "string", "CC recipient email addresses (optional)"),
                       S::property("subject", "string", "Email subject line. Should be descriptive and relevant."),
                       S::property("content", "string", "Email content body. Can include plain text or basic formatting."),
                       S::property("from_account", "string",
                                   "Optional: specify which email account to send from. If not provided, uses the "
                                   "default account.")},
                      {"to", "subject", "content"})};
}

// No required list is passed, so every filter is optional. The default and maximum for limit
// appear only in its description text. read_status here is a string choice, unlike the boolean of
// the same name in mail_mark.
Tool MailToolCatalog::searchEmailsDescription() {
    return {"mail_search",
            "Search for emails in Apple Mail by various criteria including subject, content, sender, and date range",
            S::object({S::property("query", "string",
                                   "Search query for email subject and content. Use specific keywords for better results."),
                       S::property("from", "string", "Filter by sender email address"),
                       S::property("to", "string", "Filter by recipient email address"),
                       S::property("after_date", "string", "Filter emails after this date (format: YYYY-MM-DD)"),
                       S::property("before_date", "string", "Filter emails before this date (format: YYYY-MM-DD)"),
                       S::property("mailbox", "string",
                                   "Search in specific mailbox (e.g., 'INBOX', 'Sent', 'Archive'). Default is all "
                                   "mailboxes."),
                       S::property("limit", "integer", "Maximum number of results to return (default: 20, max: 50)"),
                       S::enumeration("read_status", "string", "Filter by read status. Default is 'all'.",
                                      {"read", "unread", "all"})})};
}

// The message is located by all three of message_id, account_name and mailbox_name. Only format is
// optional, and it is limited to content or source.
Tool MailToolCatalog::getEmailContentDescription() {
    return {"mail_get_content", "Get the full content of a specific email by its message ID",
            S::object({S::property("message_id", "string", kMessageIdDescription),
                       S::property("account_name", "string", kAccountNameDescription),
                       S::property("mailbox_name", "string", kMailboxNameDescription),
                       S::enumeration("format", "string",
                                      "Content format: 'content' for rich HTML content or 'source' for raw message "
                                      "source. Default is 'content'.",
                                      {"content", "source"})},
                      {"message_id", "account_name", "mailbox_name"})};
}

// The one property is optional; its default of true is stated only in the description.
Tool MailToolCatalog::getAccountsDescription() {
    return {"mail_get_accounts", "Get information about configured mail accounts and mailboxes",
            S::object({S::property("include_mailboxes", "boolean",
                                   "Include detailed mailbox information for each account. Default is true.")})};
}

// All four properties are required; read_status is a boolean here, with true meaning read.
Tool MailToolCatalog::markEmailDescription() {
    return {"mail_mark", "Mark an email as read or unread",
            S::object({S::property("message_id", "string", kMessageIdDescription),
                       S::property("account_name", "string", kAccountNameDescription),
                       S::property("mailbox_name", "string", kMailboxNameDescription),
                       S::property("read_status", "boolean", "True to mark as read, false to mark as unread")},
                      {"message_id", "account_name", "mailbox_name", "read_status"})};
}

// Takes no arguments: an empty property object with no required list, as for mail_refresh_all.
Tool MailToolCatalog::checkMailPermissionsDescription() {
    return {"mail_check_permissions", "Check Mail app automation permissions and provide setup guidance", S::object({})};
}

Tool MailToolCatalog::refreshAllMailDescription() {
    return {"mail_refresh_all", "Refresh all mail accounts to check for new emails", S::object({})};
}

// No required list is passed, so both names are optional. Leaving either out widens the scope the
// description promises, up to every account and mailbox.
Tool MailToolCatalog::markAllAsReadDescription() {
    return {"mail_mark_all_read", "Mark all emails as read across all accounts, or in a specific account/mailbox",
            S::object({S::property("account_name", "string",
                                   "Optional: specific account name. If not provided, marks all emails in all accounts "
                                   "as read."),
                       S::property("mailbox_name", "string",
                                   "Optional: specific mailbox name. If not provided, marks all emails in all mailboxes "
                                   "as read.")})};
}

// The order here is the order in which the eight tools are listed.
std::vector<Tool> MailToolCatalog::make() {
    return {sendEmailDescription(),  searchEmailsDescription(),         getEmailContentDescription(),
            getAccountsDescription(), markEmailDescription(),           checkMailPermissionsDescription(),
            refreshAllMailDescription(), markAllAsReadDescription()};
}

}  // namespace brimlet
