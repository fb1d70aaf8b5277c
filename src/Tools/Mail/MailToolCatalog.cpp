/*
 * Builds the JSON input schemas of the eight mail tools and the constant table that ties each tool
 * name to its schema function, its `MailTools` member body, its failure and log texts and its
 * panel text. `rows()` hands out that table, so the array's order is the order the tools are
 * listed in, and adding a row is all a new tool needs here. The schema functions are stored
 * uncalled in the rows, and two tools that take no arguments use `S::noArguments` instead. The
 * three shared description strings keep the message-locating parameters worded the same in the
 * content tool and the mark tool.
 */
#include "Tools/Mail/MailToolCatalog.h"

#include "Tools/Common/ToolSchema.h"
#include "Tools/Mail/MailTools.h"

namespace brimlet {
namespace {

using S = ToolSchema;

// These three texts are shared by `mail_get_content` and `mail_mark`, so changing one rewords the
// same parameter in both schemas.
const char* const kMessageIdDescription = "The unique ID of the email message";
const char* const kAccountNameDescription = "The name of the email account containing the message";
const char* const kMailboxNameDescription = "The name of the mailbox containing the message";

// `to` and `cc` are arrays of strings, and the second list names the required properties. The
// schema only asks that `to` be present, but `executeSendEmail` also refuses an empty list. `cc`
// and `from_account` may be left out.
JSONValue sendEmailSchema() {
    return S::object({S::array("to", "string", "Recipient email addresses. Must be valid email addresses."),
                      S::array("cc", "string", "CC recipient email addresses (optional)"),
                      S::property("subject", "string", "Email subject line. Should be descriptive and relevant."),
                      S::property("content", "string", "Email content body. Can include plain text or basic formatting."),
                      S::property("from_account", "string",
                                  "Optional: specify which email account to send from. If not provided, uses the "
                                  "default account.")},
                     {"to", "subject", "content"});
}

// No required list is given, so every filter is optional. The limit's stated default of 20 and
// maximum of 50 match `kSearchLimit` in the tools' code. A `read_status` of "unread" is the one
// value that selects a separate search script.
JSONValue searchEmailsSchema() {
    return S::object({S::property("query", "string",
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
                                     {"read", "unread", "all"})});
}

// Only a `format` of "source" changes the script: "content", or leaving the field out, asks for
// the rendered content. `executeGetEmailContent` also refuses a `message_id` that is not all
// decimal digits.
JSONValue getEmailContentSchema() {
    return S::object({S::property("message_id", "string", kMessageIdDescription),
                      S::property("account_name", "string", kAccountNameDescription),
                      S::property("mailbox_name", "string", kMailboxNameDescription),
                      S::enumeration("format", "string",
                                     "Content format: 'content' for rich HTML content or 'source' for raw message "
                                     "source. Default is 'content'.",
                                     {"content", "source"})},
                     {"message_id", "account_name", "mailbox_name"});
}

// The only field is optional, and the body reads its absence as true, as the description says.
JSONValue getAccountsSchema() {
    return S::object({S::property("include_mailboxes", "boolean",
                                  "Include detailed mailbox information for each account. Default is true.")});
}

// `read_status` is a boolean here, unlike the string enumeration of the same name in the search
// schema. All four fields are required, and the body refuses the call if any is missing.
JSONValue markEmailSchema() {
    return S::object({S::property("message_id", "string", kMessageIdDescription),
                      S::property("account_name", "string", kAccountNameDescription),
                      S::property("mailbox_name", "string", kMailboxNameDescription),
                      S::property("read_status", "boolean", "True to mark as read, false to mark as unread")},
                     {"message_id", "account_name", "mailbox_name", "read_status"});
}

// Both names are optional and are passed on as given. Unlike the search filters, an empty string
// is not dropped, so "" reaches the script builder as a name.
JSONValue markAllAsReadSchema() {
    return S::object({S::property("account_name", "string",
                                  "Optional: specific account name. If not provided, marks all emails in all accounts "
                                  "as read."),
                      S::property("mailbox_name", "string",
                                  "Optional: specific mailbox name. If not provided, marks all emails in all mailboxes "
                                  "as read.")});
}

// One row per tool, in the order of "tools/list"; a new tool of the group is
// registered here and nowhere else.
constexpr ToolRow<MailTools> mailTools[] = {
    {.name = "mail_send",
     .description = "Send an email using Apple Mail with recipients, subject, and content",
     .inputSchema = sendEmailSchema,
     .body = &MailTools::executeSendEmail,
     .emoji = "📧",
     .errorPrefix = "Error sending email: ",
     .errorLogText = "❌ Mail send error: ",
     .displayText = "Send an email using Apple Mail"},
    {.name = "mail_search",
     .description = "Search for emails in Apple Mail by various criteria including subject, content, sender, and date range",
     .inputSchema = searchEmailsSchema,
     .body = &MailTools::executeSearchEmails,
     .emoji = "📧",
     .errorPrefix = "Error searching emails: ",
     .errorLogText = "❌ Mail search error: ",
     .displayText = "Search for emails by various criteria"},
    {.name = "mail_get_content",
     .description = "Get the full content of a specific email by its message ID",
     .inputSchema = getEmailContentSchema,
     .body = &MailTools::executeGetEmailContent,
     .emoji = "📧",
     .errorPrefix = "Error getting email content: ",
     .errorLogText = "❌ Mail get content error: ",
     .displayText = "Get full content of a specific email"},
    {.name = "mail_get_accounts",
     .description = "Get information about configured mail accounts and mailboxes",
     .inputSchema = getAccountsSchema,
     .body = &MailTools::executeGetAccounts,
     .emoji = "📧",
     .errorPrefix = "Error getting mail accounts: ",
     .errorLogText = "❌ Mail get accounts error: ",
     .displayText = "Get mail accounts and mailboxes info"},
    {.name = "mail_mark",
     .description = "Mark an email as read or unread",
     .inputSchema = markEmailSchema,
     .body = &MailTools::executeMarkEmail,
     .emoji = "📧",
     .errorPrefix = "Error marking email: ",
     .errorLogText = "❌ Mail mark error: ",
     .displayText = "Mark email as read or unread"},
    {.name = "mail_check_permissions",
     .description = "Check Mail app automation permissions and provide setup guidance",
     .inputSchema = S::noArguments,
     .body = &MailTools::executeCheckMailPermissions,
     .emoji = "📧",
     .errorPrefix = "Error checking mail permissions: ",
     .errorLogText = "❌ Mail check permissions error: ",
     .displayText = "Check Mail app permissions"},
    {.name = "mail_refresh_all",
     .description = "Refresh all mail accounts to check for new emails",
     .inputSchema = S::noArguments,
     .body = &MailTools::executeRefreshMail,
     .emoji = "📧",
     .errorPrefix = "Error refreshing mail: ",
     .errorLogText = "❌ Mail refresh all error: ",
     .displayText = "Refresh all mail accounts"},
    {.name = "mail_mark_all_read",
     .description = "Mark all emails as read across all accounts, or in a specific account/mailbox",
     .inputSchema = markAllAsReadSchema,
     .body = &MailTools::executeMarkAllRead,
     .emoji = "📧",
     .errorPrefix = "Error marking all emails as read: ",
     .errorLogText = "❌ Mail mark all read error: ",
     .displayText = "Mark all emails as read"},
};

}  // namespace

// `mailTools` is a namespace-scope constant with static storage, so the array that the returned
// rows come from lasts for the whole program.
ToolRows<MailTools> MailToolCatalog::rows() { return mailTools; }

}  // namespace brimlet
