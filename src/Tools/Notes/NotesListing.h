#pragma once

#include <string_view>

#include "Platform/JSON/JSONValue.h"

namespace brimlet {

// Reads the Notes listing script's answer: one "id|||title|||snippet|||folder"
// line per note. Lines with fewer than four fields are skipped, fields after
// the fourth ignored, nothing trimmed. Each record carries the fixed values
// the listing cannot know: "modifiedAt" "Unknown", "account" "Local",
// "locked" and "pinned" false.
class NotesListing {
public:
    static JSONArray parse(std::string_view listing);
    // Whether one line of the listing (without its line feed) is a note's
    // record: not empty, with four fields or more.
    static bool isRecord(std::string_view line);
};

}  // namespace brimlet
