/*
 * Turns the line-based text returned by the mail scripts into JSON. Each line is split on ||| into
 * fields, and account lines are first split on ### into the account part and its mailbox parts.
 * Lines with too few fields are dropped rather than failing the call.
 */
#include "Tools/Mail/MailResultParser.h"

#include <charconv>

#include "Tools/Common/ScriptRecordText.h"

namespace brimlet {

namespace {

// Reads fields 0 to 6 by position, so callers must pass at least seven; any extra fields are
// ignored.
JSONValue messageObject(const std::vector<std::string_view>& fields) {
    return JSONObject{
        {"id", std::string(fields[0])},
        {"subject", std::string(fields[1])},
        {"sender", std::string(fields[2])},
        {"date_received", std::string(fields[3])},
        {"read_status", fields[4] == "true"},
        {"account", std::string(fields[5])},
        {"mailbox", std::string(fields[6])},
    };
}

// For Work|||w|||3###INBOX|||2###Notes the record has unread_count 3 and mailboxes [{INBOX, 2}];
// the Notes group lacks a count and is dropped.
std::optional<JSONValue> accountRecord(std::string_view line) {
    const auto groups = ScriptRecordText::split(line, "###");
    const auto fields = ScriptRecordText::split(groups[0], "|||");
    if (fields.size() < 3) return std::nullopt;
    JSONObject record{
        {"name", std::string(fields[0])},
        {"email", std::string(fields[1])},
        {"unread_count", MailResultParser::count(fields[2])},
    };
    if (groups.size() > 1) {
        JSONArray mailboxes;
        for (std::size_t index = 1; index < groups.size(); ++index) {
            const auto mailbox = ScriptRecordText::split(groups[index], "|||");
            if (mailbox.size() < 2) continue;
            mailboxes.push_back(JSONObject{{"name", std::string(mailbox[0])},
                                           {"unread_count", MailResultParser::count(mailbox[1])}});
        }
        // Set whenever any ### group exists, so the array can be empty when every mailbox group
        // was dropped.
        record["mailboxes"] = std::move(mailboxes);
    }
    return JSONValue(std::move(record));
}

}  // namespace

// A sign-stripped copy is checked first, so empty text, a lone sign or any non-digit gives 0
// before from_chars runs. For example, +42 gives 42 and -7 gives -7.
std::int64_t MailResultParser::count(std::string_view text) {
    std::string_view digits = text;
    if (!digits.empty() && (digits.front() == '+' || digits.front() == '-')) digits.remove_prefix(1);
    if (digits.empty() || digits.find_first_not_of("0123456789") != std::string_view::npos) return 0;
    // from_chars rejects a leading plus sign but reads a minus sign, so only the plus is removed.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) return 0;
    return value;
}

JSONValue MailResultParser::parseSearchResults(std::string_view text, std::int64_t limit) {
    auto lines = ScriptRecordText::records(text);
    // A negative limit keeps no lines. The lines are cut before parsing, so a malformed line still
    // uses a slot: with limit 2 and a malformed second line, count is 1 while limit stays 2.
    const auto kept = static_cast<std::size_t>(std::max<std::int64_t>(0, limit));
    if (lines.size() > kept) lines.resize(kept);
    JSONArray emails;
    for (auto line : lines) {
        const auto fields = ScriptRecordText::split(line, "|||");
        if (fields.size() < 7) continue;
        emails.push_back(messageObject(fields));
    }
    const auto found = static_cast<std::int64_t>(emails.size());
    return JSONObject{{"emails", std::move(emails)}, {"count", found}, {"limit", limit}};
}

JSONArray MailResultParser::parseAccounts(std::string_view text) {
    JSONArray accounts;
    for (auto line : ScriptRecordText::records(text))
        if (auto record = accountRecord(line)) accounts.push_back(std::move(*record));
    return accounts;
}

}  // namespace brimlet
