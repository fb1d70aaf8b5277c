/*
 * Builds AppleScript source that creates, updates, reads, lists and counts notes in Notes. Every
 * caller value enters through AppleScriptString::literal, so it appears in the script as a quoted
 * literal and not as code. The listing scripts print lines in the "|||" format that NotesListing
 * reads.
 */
#include "Tools/Notes/NotesScripts.h"

#include "Platform/Scripting/AppleScriptString.h"

namespace brimlet {
namespace {

// One listing line per note; "\n" stays two characters in the script, which
// AppleScript reads as a line break.
const std::string listingLine =
    "            set noteSnippet to text 1 thru (minimum of {100, length of noteBody}) of noteBody\n"
    "            set noteFolder to name of folder of theNote\n"
    "            set result to result & noteID & \"|||\" & noteTitle & \"|||\" & noteSnippet & \"|||\" & "
    "noteFolder & \"\\n\"\n";

}  // namespace

// The literal appears twice: once in the emptiness test and once in the assignment. An empty body
// leaves the new note as Notes creates it. The script then brings Notes forward and shows the
// note.
std::string NotesScripts::create(const std::string& body) {
    std::string literal = AppleScriptString::literal(body);
    return "tell application \"Notes\"\n"
           "    activate\n"
           "    set newNote to make new note\n"
           "    if (" + literal + " is not \"\") then\n"
           "        set body of newNote to " + literal + "\n"
           "    end if\n"
           "    set selection to newNote\n"
           "    show newNote\n"
           "end tell";
}

std::string NotesScripts::update(const std::string& noteID, const std::string& content) {
    return "tell application \"Notes\"\n"
           "    set theNote to note id " + AppleScriptString::literal(noteID) + "\n"
           "    set body of theNote to " + AppleScriptString::literal(content) + "\n"
           "end tell";
}

// html chooses the note's body property; otherwise its plaintext property.
std::string NotesScripts::content(const std::string& noteID, bool html) {
    return "tell application \"Notes\"\n"
           "    set theNote to note id " + AppleScriptString::literal(noteID) + "\n" +
           (html ? "    return body of theNote\n" : "    return plaintext of theNote\n") +
           "end tell";
}

// The limit enters the script as decimal text, and listingLine adds the first 100 characters of
// each note's body as its snippet.
std::string NotesScripts::listing(const std::string& query, std::int64_t limit) {
    std::string limitText = std::to_string(limit);
    // Without a query, the loop counts positions. With limit 2, notes 1 and 2 are added and i = 3
    // exits, so a limit of zero or less lists nothing.
    if (query.empty()) {
        return "    tell application \"Notes\"\n"
               "        set notesList to every note\n"
               "        set result to \"\"\n"
               "        repeat with i from 1 to (count of notesList)\n"
               "            if i > " + limitText + " then exit repeat\n"
               "            set theNote to item i of notesList\n"
               "            set noteID to id of theNote\n"
               "            set noteTitle to name of theNote\n"
               "            set noteBody to body of theNote\n" +
               listingLine +
               "        end repeat\n"
               "        return result\n"
               "    end tell";
    }
    // With a query, only matching notes are counted. The check runs before each note, so at most
    // limit matches are listed.
    std::string literal = AppleScriptString::literal(query);
    return "    tell application \"Notes\"\n"
           "        set notesList to every note\n"
           "        set result to \"\"\n"
           "        set count to 0\n"
           "        repeat with theNote in notesList\n"
           "            if count >= " + limitText + " then exit repeat\n"
           "            set noteTitle to name of theNote\n"
           "            set noteBody to body of theNote\n"
           "            if (noteTitle contains " + literal + ") or (noteBody contains " + literal + ") then\n"
           "                set noteID to id of theNote\n" +
           listingLine +
           "                set count to count + 1\n"
           "            end if\n"
           "        end repeat\n"
           "        return result\n"
           "    end tell";
}

// Returns how many notes Notes holds; running it needs access to the application.
std::string NotesScripts::probe() {
    return "tell application \"Notes\"\n"
           "    return count of notes\n"
           "end tell";
}

}  // namespace brimlet
