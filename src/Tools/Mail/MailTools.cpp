/*
 * Carries out the mail tools. Each body reads its arguments with `ToolArgumentReader` and refuses
 * a missing required one before any script is built. It then has `MailScriptBuilder` write an
 * AppleScript, runs it through `ScriptRunner` and turns the text answer into a `ToolResult`, using
 * `MailResultParser` where the answer has structure. `answerScriptWork` wraps the script step, so
 * a thrown error becomes a failure result that carries the tool's own prefix. A search goes from
 * parameters to conditions, then to a where clause, then to one of three scripts chosen by read
 * status and mailbox. The tool list and the dispatch both come from `MailToolCatalog::rows()`, so
 * they cannot list different tools.
 */
#include "Tools/Mail/MailTools.h"

#include <functional>
#include <map>

#include "Platform/Foundation/DomainError.h"
#include "Platform/Logging/ComponentLogger.h"
#include "Tools/Common/ScriptRunner.h"
#include "Tools/Common/ToolArgumentReader.h"
#include "Tools/Common/ToolJSONAnswer.h"
#include "Tools/Common/ToolRow.h"
#include "Tools/Mail/MailResultParser.h"
#include "Tools/Mail/MailScriptBuilder.h"
#include "Tools/Mail/MailToolCatalog.h"

namespace brimlet {
namespace {

// A pointer to the shared logger accessor for this component, so every use is written as
// `mailLog()`.
constexpr auto mailLog = &ComponentLogger::shared<"MailTools", "📧 DEBUG: ">;

// Passed as `maxRetries` to every script except the send.
constexpr int kAttempts = 2;
// Sending may have happened before a run failed; a second run could send twice.
constexpr int kSendAttempts = 1;
// What the unread script answers, followed by Mail's message, when its search failed as a whole.
constexpr std::string_view kUnreadScriptFailure = "Script execution error: ";
// A limit of 0 searches nothing and answers an empty list.
constexpr CountRange kSearchLimit{.smallest = 0, .largest = 50, .fallback = 20};

// These refusals are returned as soon as a required argument is absent, before any script is built
// or run.
const std::string kSendRefusal = "Missing required parameters: to, subject, content";
const std::string kContentRefusal = "Missing required parameters: message_id, account_name, mailbox_name";
const std::string kMarkRefusal = "Missing required parameters: message_id, account_name, mailbox_name, read_status";
// Runs the script work of one body; a failure becomes the tool's prefix
// followed by the error's description, with the error flag set.
template <typename Work>
ToolResult answerScriptWork(const std::string& failurePrefix, Work&& work) {
    // Only `std::exception` and its subclasses are caught; anything else thrown leaves the body.
    try {
        return work();
    } catch (const std::exception& error) {
        return ToolResult::failure(failurePrefix + localizedDescription(error));
    }
}

// Makes "" count as absent, so an empty filter or account name acts as if it had not been given.
// Any non-empty value passes through unchanged.
std::optional<std::string> nonEmpty(std::optional<std::string> text) {
    if (text && text->empty()) return std::nullopt;
    return text;
}

// Example: {"a@x", "b@y"} with ", " gives "a@x, b@y". An empty list gives "", and a single entry
// comes back with no separator.
std::string joined(const std::vector<std::string>& texts, const std::string& separator) {
    std::string result;
    for (std::size_t index = 0; index < texts.size(); ++index) {
        if (index > 0) result += separator;
        result += texts[index];
    }
    return result;
}

// Mail's message ids are numbers, and the content script compares them
// unquoted: anything but decimal digits is refused before a script is built.
bool isMessageNumber(const std::string& identifier) {
    // Example: "12345" passes, while "", "12a", "-5" and any string longer than 19 characters are
    // refused.
    return !identifier.empty() && identifier.size() <= 19 &&
           identifier.find_first_not_of("0123456789") == std::string::npos;
}

void logSearchParameters(const MailTools::SearchParameters& parameters) {
    // An absent value is logged as the word "nil".
    const auto shown = [](const std::optional<std::string>& value) { return value ? *value : std::string("nil"); };
    mailLog().debug("Starting searchEmails");
    mailLog().debug("Parameters:");
    mailLog().debug("  query: " + shown(parameters.query));
    mailLog().debug("  from: " + shown(parameters.from));
    mailLog().debug("  to: " + shown(parameters.to));
    mailLog().debug("  afterDate: " + shown(parameters.afterDate));
    mailLog().debug("  beforeDate: " + shown(parameters.beforeDate));
    mailLog().debug("  mailbox: " + shown(parameters.mailbox));
    mailLog().debug("  limit: " + std::to_string(parameters.limit));
    mailLog().debug("  readStatus: " + parameters.readStatus);
}

void logConditions(const MailTools::SearchParameters& parameters, const std::vector<std::string>& conditions) {
    // Labels each condition by its position: query, from and to take a slot only when set, and
    // read status comes last. `next` stops at the vector's end, so if there are fewer conditions
    // than labels, fewer lines are logged and nothing is read past the end.
    std::size_t next = 0;
    const auto logNext = [&](const std::string& label) {
        if (next < conditions.size()) mailLog().debug("Added " + label + " condition: " + conditions[next++]);
    };
    if (parameters.query) logNext("query");
    if (parameters.from) logNext("from");
    if (parameters.to) logNext("to");
    logNext("read status");
}

std::string searchScript(const MailTools::SearchParameters& parameters, const std::string& whereClause) {
    // Read status is checked before the mailbox. The unread script takes the mailbox as an
    // optional, where absent means every mailbox. For other statuses, a named mailbox uses
    // `mailboxSearch` and none uses `allMailboxesSearch`. Example: "read" with "INBOX" gives
    // `mailboxSearch`.
    if (parameters.readStatus == "unread") {
        mailLog().debug("Using user-tested working script for unread emails");
        return MailScriptBuilder::unreadSearch(parameters.mailbox, whereClause, parameters.limit);
    }
    if (parameters.mailbox) {
        mailLog().debug("Searching in specific mailbox: '" + *parameters.mailbox + "'");
        return MailScriptBuilder::mailboxSearch(*parameters.mailbox, whereClause, parameters.limit);
    }
    mailLog().debug("Searching in all mailboxes");
    return MailScriptBuilder::allMailboxesSearch(whereClause, parameters.limit);
}

JSONArray recommendations(bool accessible, bool running) {
    // Example: accessible but not running gives the single launch hint. Not accessible and not
    // running gives both setup lines plus the launch line, three in all.
    if (accessible && running) return {"All permissions are properly configured! Mail tools should work correctly."};
    if (accessible) return {"Mail access is working. Consider launching Mail app for better performance."};
    JSONArray advice = {
        "Enable 'Mail' automation for Brimlet in System Preferences > Privacy & Security > Privacy > Automation",
        "Make sure Mail app is installed and has been launched at least once"};
    if (!running) advice.emplace_back("Launch the Mail app and set up at least one email account");
    return advice;
}

}  // namespace

const std::vector<Tool>& MailTools::allTools() {
    // The list is built once, on the first call, from the same rows that `bodyFor` dispatches on.
    static const std::vector<Tool> tools = toolDefinitions(MailToolCatalog::rows());
    return tools;
}

ToolBody MailTools::bodyFor(std::string_view toolName) const {
    // Finds `toolName` among the catalog rows and binds that row's member body to this object.
    return bindTool(*this, MailToolCatalog::rows(), toolName);
}

std::string MailTools::runAppleScript(const std::string& script, int maxRetries) {
    // Each run gets a new `ScriptRunner`, tagged with the component name and this file's logger.
    return ScriptRunner("MailTools", &mailLog()).run(script, maxRetries);
}

ToolResult MailTools::executeSendEmail(const ToolArguments& arguments) const {
    const ToolArgumentReader reader(arguments);
    const auto to = reader.strings("to");
    const auto subject = reader.string("subject");
    const auto content = reader.string("content");
    // A send needs someone to go to: an empty recipient list is as missing as none.
    if (!to || to->empty() || !subject || !content) return ToolResult::failure(kSendRefusal);
    // An absent `cc` becomes an empty list. An absent or empty `from_account` becomes nullopt,
    // which the schema describes as using the default account.
    return answerScriptWork("Failed to send email: ", [&] {
        return ToolResult::success(sendEmail(*to, reader.strings("cc").value_or(std::vector<std::string>{}), *subject,
                                             *content, nonEmpty(reader.string("from_account"))));
    });
}

std::string MailTools::sendEmail(const std::vector<std::string>& to, const std::vector<std::string>& cc,
                                 const std::string& subject, const std::string& content,
                                 const std::optional<std::string>& fromAccount) const {
    // The script's result is what Mail's send answered: true once the
    // message went out, false when it did not.
    const std::string sent = runAppleScript(MailScriptBuilder::send(to, cc, subject, content, fromAccount), kSendAttempts);
    // "false" is a definite refusal by Mail. Any other answer that is not "true", such as empty
    // text, is reported as unconfirmed. The success text names only the `to` recipients.
    if (sent == "false") throw DomainError("MailTools", -1, "Mail did not send the message");
    if (sent != "true") throw DomainError("MailTools", -1, "Mail did not confirm that the message was sent");
    return "Email sent successfully to " + joined(to, ", ");
}

ToolResult MailTools::executeSearchEmails(const ToolArguments& arguments) const {
    const ToolArgumentReader reader(arguments);
    SearchParameters parameters;
    parameters.query = nonEmpty(reader.string("query"));
    parameters.from = nonEmpty(reader.string("from"));
    parameters.to = nonEmpty(reader.string("to"));
    // The dates do not go through `nonEmpty`, so an empty string is passed on as a value, not as
    // absent.
    parameters.afterDate = reader.string("after_date");
    parameters.beforeDate = reader.string("before_date");
    parameters.mailbox = nonEmpty(reader.string("mailbox"));
    // The limit is read against `kSearchLimit`, whose range runs from 0 to 50 with 20 as the
    // fallback.
    parameters.limit = reader.count("limit", kSearchLimit);
    // Any string is accepted here, but only "unread" changes which script is chosen.
    parameters.readStatus = reader.string("read_status").value_or("all");
    return answerScriptWork("Failed to search emails: ", [&] {
        return ToolJSONAnswer::make(searchEmails(parameters));
    });
}

JSONValue MailTools::searchEmails(const SearchParameters& parameters) const {
    logSearchParameters(parameters);
    const auto conditions =
        MailScriptBuilder::searchConditions({parameters.query, parameters.from, parameters.to, parameters.readStatus});
    logConditions(parameters, conditions);
    const std::string whereClause = MailScriptBuilder::whereClause(conditions);
    mailLog().debug("Generated where clause: '" + whereClause + "'");
    const std::string script = searchScript(parameters, whereClause);
    mailLog().debug("About to execute AppleScript");
    const std::string result = runAppleScript(script, kAttempts);
    // The unread script reports a failure in its text rather than through the runner. When that
    // text starts with the marker, the marker is stripped and the remainder is thrown, so
    // `answerScriptWork` puts the search prefix before Mail's own message.
    if (parameters.readStatus == "unread" && result.starts_with(kUnreadScriptFailure))
        throw DomainError("MailTools", -1, result.substr(kUnreadScriptFailure.size()));
    mailLog().debug("AppleScript completed, parsing results...");
    // The limit is passed to the parser as well as to the script.
    JSONValue answer = MailResultParser::parseSearchResults(result, parameters.limit);
    mailLog().debug("Parsed " + std::to_string(answer.find("count")->intValue().value_or(0)) + " emails from response");
    return answer;
}

ToolResult MailTools::executeGetEmailContent(const ToolArguments& arguments) const {
    const ToolArgumentReader reader(arguments);
    const auto messageId = reader.string("message_id");
    const auto account = reader.string("account_name");
    const auto mailbox = reader.string("mailbox_name");
    if (!messageId || !account || !mailbox) return ToolResult::failure(kContentRefusal);
    // The digit check comes after the presence check and before any script is built, so a
    // non-numeric id never reaches the unquoted comparison.
    if (!isMessageNumber(*messageId))
        return ToolResult::failure("Failed to get email content: The message ID must be a whole number");
    // Only "source" asks for the raw message. Any other value asks for content, but the given word
    // is still echoed back in the answer.
    const std::string format = reader.string("format").value_or("content");
    return answerScriptWork("Failed to get email content: ", [&] {
        std::string content =
            runAppleScript(MailScriptBuilder::content(*account, *mailbox, *messageId, format == "source"), kAttempts);
        // The id, account, mailbox and format are echoed back as they were given, next to the
        // script's output.
        return ToolJSONAnswer::make(JSONObject{{"message_id", *messageId},
                                     {"content", std::move(content)},
                                     {"format", format},
                                     {"account", *account},
                                     {"mailbox", *mailbox}});
    });
}

ToolResult MailTools::executeGetAccounts(const ToolArguments& arguments) const {
    const bool includeMailboxes = ToolArgumentReader(arguments).boolean("include_mailboxes").value_or(true);
    return answerScriptWork("Failed to get mail accounts: ", [&] {
        JSONArray accounts =
            MailResultParser::parseAccounts(runAppleScript(MailScriptBuilder::accounts(includeMailboxes), kAttempts));
        // `count` is the number of accounts the parser returned, taken before the array is moved
        // into the answer.
        const auto count = static_cast<std::int64_t>(accounts.size());
        return ToolJSONAnswer::make(JSONObject{{"accounts", std::move(accounts)}, {"count", count}});
    });
}

ToolResult MailTools::executeMarkEmail(const ToolArguments& arguments) const {
    const ToolArgumentReader reader(arguments);
    const auto messageId = reader.string("message_id");
    const auto account = reader.string("account_name");
    const auto mailbox = reader.string("mailbox_name");
    const auto read = reader.boolean("read_status");
    if (!messageId || !account || !mailbox || !read) return ToolResult::failure(kMarkRefusal);
    return answerScriptWork("Failed to mark email: ", [&] {
        // The script's output is discarded. The success text depends only on the requested flag.
        runAppleScript(MailScriptBuilder::mark(*account, *mailbox, *messageId, *read), kAttempts);
        return ToolResult::success(std::string("Message marked as ") + (*read ? "read" : "unread"));
    });
}

ToolResult MailTools::executeMarkAllRead(const ToolArguments& arguments) const {
    const ToolArgumentReader reader(arguments);
    const auto account = reader.string("account_name");
    const auto mailbox = reader.string("mailbox_name");
    return answerScriptWork("Failed to mark all emails as read: ", [&] {
        // The script's own text is the success message, with no parsing.
        return ToolResult::success(runAppleScript(MailScriptBuilder::markAllRead(account, mailbox), kAttempts));
    });
}

ToolResult MailTools::executeRefreshMail() const {
    return answerScriptWork("Failed to refresh mail: ", [&] {
        return ToolResult::success(runAppleScript(MailScriptBuilder::refresh(), kAttempts));
    });
}

ToolResult MailTools::executeCheckMailPermissions() const {
    // The two probes are independent. An access failure is recorded as `mail_error`, while a
    // failure of the running probe only counts as not running, and any answer other than "true"
    // counts the same way.
    bool accessible = false;
    JSONValue mailError = nullptr;
    try {
        runAppleScript(MailScriptBuilder::accessProbe(), kAttempts);
        accessible = true;
    } catch (const std::exception& error) {
        mailError = localizedDescription(error);
    }
    bool running = false;
    try {
        running = runAppleScript(MailScriptBuilder::runningProbe(), kAttempts) == "true";
    } catch (const std::exception&) {
        running = false;
    }
    const ToolResult answer = ToolJSONAnswer::make(JSONObject{{"mail_accessible", accessible},
                                                    {"mail_running", running},
                                                    {"mail_error", mailError},
                                                    {"recommendations", recommendations(accessible, running)}});
    // The error flag is always false, so the result is a report even when Mail cannot be reached.
    // The failure shows up in `mail_accessible` and `mail_error`.
    return {answer.text, false};
}

}  // namespace brimlet
