#pragma once

#include <cstdint>
#include <string>

namespace brimlet {

// The AppleScript texts the notes group sends to Notes. Every outside text is
// escaped as a string literal's body before it goes in, so it cannot end its
// literal or change what the script does; numbers go in as decimal text.
class NotesScripts {
public:
    // Makes a note, sets its body when the body is not empty, shows it.
    static std::string create(const std::string& body);
    // Replaces the whole body of the note with that id.
    static std::string update(const std::string& noteID, const std::string& content);
    // Returns the note's HTML body, or its plain text.
    static std::string content(const std::string& noteID, bool html);
    // Lists notes as "id|||title|||snippet|||folder" lines: those whose name or
    // body contains the query, or the first `limit` notes for an empty query.
    static std::string listing(const std::string& query, std::int64_t limit);
    // Counts the notes: whether Notes answers at all.
    static std::string probe();
};

}  // namespace brimlet
