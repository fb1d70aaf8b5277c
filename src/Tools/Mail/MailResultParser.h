#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/JSON/JSONValue.h"

namespace brimlet {

// Reads the record texts the mail scripts hand back: one record per line
// (empty lines ignored), fields separated by "|||", and in the account
// listing each mailbox introduced by "###". Records with too few fields are
// skipped.
class MailResultParser {
public:
    // {"emails": [...], "count": n, "limit": limit} from the first `limit`
    // non-empty lines; each message object has "id", "subject", "sender",
    // "date_received", "read_status" (true when the field is "true"),
    // "account" and "mailbox".
    static JSONValue parseSearchResults(std::string_view text, std::int64_t limit);

    // The account records: "name", "email", "unread_count" and, when the
    // line lists mailboxes, "mailboxes" with "name" and "unread_count".
    static JSONArray parseAccounts(std::string_view text);

    // A decimal integer (optional sign, then digits only); anything else is 0.
    static std::int64_t count(std::string_view text);
};

}  // namespace brimlet
