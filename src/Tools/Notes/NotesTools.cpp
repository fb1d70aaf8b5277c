/*
 * Carries out the notes tools: each editing or reading body checks its arguments, builds a script
 * with NotesScripts, runs it through ScriptRunner and turns a DomainError into a failure result.
 * Search tries the Notes database first and lists notes by script only when that throws, recording
 * which method answered; when both throw, the answer carries both errors and setup steps. The
 * permission check tests the database file and a script run separately and maps the two outcomes
 * to advice. allTools and bodyFor both read NotesToolCatalog's rows, so every listed tool has a
 * body.
 */
#include "Tools/Notes/NotesTools.h"

#include <algorithm>
#include <functional>
#include <map>
#include <optional>

#include "Platform/Database/AppDatabasePaths.h"
#include "Platform/Foundation/DomainError.h"
#include "Platform/Scripting/AppleScriptString.h"
#include "Tools/Common/ScriptRunner.h"
#include "Tools/Common/ToolArgumentReader.h"
#include "Tools/Common/ToolJSONAnswer.h"
#include "Tools/Common/ToolRow.h"
#include "Tools/Notes/NotesDatabase.h"
#include "Tools/Notes/NotesListing.h"
#include "Tools/Notes/NotesScripts.h"
#include "Tools/Notes/NotesToolCatalog.h"

namespace brimlet {
namespace {

// Ordinary scripts get up to two attempts, so a failed update, read, search listing or probe may
// be run once more.
constexpr int scriptAttempts = 2;
// Notes may have made the note before a run failed; a second run could make a second note.
constexpr int createAttempts = 1;
// A limit of 0 finds nothing. The cap keeps one answer bounded: a negative
// limit would mean no limit to SQLite, and the script search reads every
// note it lists from Notes one at a time, so a large listing is slow as well
// as large (100 is twice the default, as big as the message search allows).
constexpr CountRange searchLimit{.smallest = 0, .largest = 100, .fallback = 50};

// Each call makes a new ScriptRunner tagged "NotesTools"; keptOutput, when given, bounds the
// output lines held from the run.
std::string runScript(const std::string& source, int attempts = scriptAttempts,
                      const std::optional<OutputLineLimit>& keptOutput = std::nullopt) {
    return ScriptRunner("NotesTools").run(source, attempts, keptOutput);
}

// A text as it reads inside an HTML element: the characters that markup
// would take as its own are written as their entities.
std::string htmlText(const std::string& text) {
    std::string html;
    // Each escape only lengthens the text, so the input size is a lower bound on the result.
    html.reserve(text.size());
    for (char character : text) {
        switch (character) {
        case '&': html += "&amp;"; break;
        case '<': html += "&lt;"; break;
        case '>': html += "&gt;"; break;
        default: html += character; break;
        }
    }
    return html;
}

// Reached only when both search paths have thrown; both messages go in so the caller sees why each
// failed.
std::string bothMethodsFailed(const std::string& databaseError, const std::string& scriptError) {
    return "Failed to search notes using both methods:\n"
           "\n"
           "Database error: " + databaseError + "\n"
           "AppleScript error: " + scriptError + "\n"
           "\n"
           "Please ensure:\n"
           "1. Brimlet has \"Full Disk Access\" permission in System Preferences > Privacy & Security\n"
           "2. Brimlet has \"Notes\" automation permission in System Preferences > Privacy & Security > Automation";
}

// The count is read before notes is moved into the object, since the moved-from array no longer
// holds the notes; method names the path that answered, "database" or "applescript".
JSONValue notesAnswer(JSONArray notes, const char* method) {
    auto count = static_cast<std::int64_t>(notes.size());
    return JSONObject{{"notes", std::move(notes)}, {"count", count}, {"method", method}};
}

}  // namespace

// Uses the path AppDatabasePaths gives; the other constructor lets a caller point at another file.
NotesTools::NotesTools() : databasePath_(AppDatabasePaths::notesDatabase()) {}

// Built once, on the first call, from the catalog rows; a function-local static is initialised
// only once even when threads race to it.
const std::vector<Tool>& NotesTools::allTools() {
    static const std::vector<Tool> tools = toolDefinitions(NotesToolCatalog::rows());
    return tools;
}

// Looks the name up in the same rows allTools reads, so every listed name resolves to a body.
ToolBody NotesTools::bodyFor(std::string_view toolName) const {
    return bindTool(*this, NotesToolCatalog::rows(), toolName);
}

// MARK: - Editing and reading

ToolResult NotesTools::executeCreateNote(const ToolArguments& arguments) const {
    ToolArgumentReader reader(arguments);
    auto content = reader.string("content");
    // Only a missing content fails here; an empty one still makes a note.
    if (!content) return ToolResult::failure("Missing required parameter: content");
    auto title = reader.string("title");
    // An empty title counts as none. Example: title "Plan" and content "<p>x</p>" give
    // "<h1>Plan</h1><br/><p>x</p>": the title is escaped, the content goes in as HTML unchanged.
    std::string body = title && !title->empty() ? "<h1>" + htmlText(*title) + "</h1><br/>" + *content : *content;
    try {
        // The script's output is ignored; success only means the run raised no DomainError.
        runScript(NotesScripts::create(body), createAttempts);
    } catch (const DomainError& error) {
        return ToolResult::failure("Failed to create note: " + error.localizedDescription());
    }
    return ToolResult::success("Note created successfully");
}

ToolResult NotesTools::executeUpdateNote(const ToolArguments& arguments) const {
    ToolArgumentReader reader(arguments);
    auto noteID = reader.string("note_id");
    auto content = reader.string("content");
    // Both are checked before any script runs; an empty content still goes through to the script.
    if (!noteID || !content) return ToolResult::failure("Missing required parameters: note_id and content");
    try {
        // Unlike creation this gets two attempts: setting the same body a second time leaves the
        // same single note.
        runScript(NotesScripts::update(*noteID, *content));
    } catch (const DomainError& error) {
        return ToolResult::failure("Failed to update note: " + error.localizedDescription());
    }
    return ToolResult::success("Note updated successfully");
}

ToolResult NotesTools::executeGetNoteContent(const ToolArguments& arguments) const {
    ToolArgumentReader reader(arguments);
    auto noteID = reader.string("note_id");
    if (!noteID) return ToolResult::failure("Missing required parameter: note_id");
    std::string format = reader.string("format").value_or("plain");
    // Only exactly "html" picks the HTML body, but the answer echoes the format as it was given,
    // such as "HTML" or "text".
    bool html = format == "html";
    std::string content;
    try {
        content = runScript(NotesScripts::content(*noteID, html));
    } catch (const DomainError& error) {
        return ToolResult::failure("Failed to get note content: " + error.localizedDescription());
    }
    // The script's result goes back unchanged, with the note ID and the requested format beside
    // it.
    return ToolJSONAnswer::make(JSONObject{{"note_id", *noteID}, {"content", content}, {"format", format}});
}

// MARK: - Searching

ToolResult NotesTools::executeSearchNotes(const ToolArguments& arguments) const {
    ToolArgumentReader reader(arguments);
    std::string query = reader.string("query").value_or("");
    // A missing query lists notes; the limit is read through searchLimit, so it falls within 0 to
    // 100.
    std::int64_t limit = reader.count("limit", searchLimit);
    // Neither the database pattern nor the script could carry it unchanged.
    if (!AppleScriptString::isScriptable(query))
        return ToolResult::failure("Failed to search notes: " + AppleScriptString::nulRefusal());
    // Kept so the failure text can still report the database error if the script also fails.
    std::string databaseError;
    try {
        // A database answer returns at once, even an empty one; the script runs only when the
        // database throws.
        return ToolJSONAnswer::make(notesAnswer(searchNotesInDatabase(query, limit), "database"));
    } catch (const DomainError& error) {
        databaseError = error.localizedDescription();
    }
    try {
        return ToolJSONAnswer::make(notesAnswer(searchNotesWithAppleScript(query, limit), "applescript"));
    } catch (const DomainError& error) {
        return ToolResult::failure(bothMethodsFailed(databaseError, error.localizedDescription()));
    }
}

// A new NotesDatabase is built for each search, so nothing is kept between calls.
JSONArray NotesTools::searchNotesInDatabase(const std::string& query, std::int64_t limit) const {
    return NotesDatabase(databasePath_).search(query, limit);
}

JSONArray NotesTools::searchNotesWithAppleScript(const std::string& query, std::int64_t limit) {
    // The script stops at the limit in Notes; a host that lists more is held
    // to it here, and what it prints past the limit is dropped as it is read.
    const OutputLineLimit kept{static_cast<std::size_t>(std::max<std::int64_t>(0, limit)), NotesListing::isRecord};
    // The limit also goes into the script itself, so Notes stops listing there as well.
    return parseAppleScriptNotes(runScript(NotesScripts::listing(query, limit), scriptAttempts, kept));
}

// Parsing lives in NotesListing, so it can be used on a listing without running any script.
JSONArray NotesTools::parseAppleScriptNotes(std::string_view listing) { return NotesListing::parse(listing); }

// MARK: - Permissions

ToolResult NotesTools::executeCheckNotesPermissions() const {
    NotesDatabase database(databasePath_);
    bool databaseExists = database.exists();
    // Accessibility is tested only when the file exists, so a missing file reports false for both
    // fields.
    bool databaseAccessible = databaseExists && database.isAccessible();
    JSONValue appleScriptError;
    try {
        // The probe's output is ignored; only whether it threw matters.
        runScript(NotesScripts::probe());
    } catch (const DomainError& error) {
        appleScriptError = error.localizedDescription();
    }
    // The error stays null when the probe succeeded, so the answer shows null rather than an empty
    // text.
    bool appleScriptAccessible = appleScriptError.isNull();
    JSONArray recommendations;
    for (auto& sentence : permissionRecommendations(databaseAccessible, appleScriptAccessible))
        recommendations.push_back(std::move(sentence));
    ToolResult answer = ToolJSONAnswer::make(JSONObject{
        {"database_exists", databaseExists},
        {"database_accessible", databaseAccessible},
        {"applescript_accessible", appleScriptAccessible},
        {"applescript_error", appleScriptError},
        {"recommendations", std::move(recommendations)},
    });
    // Set to false so that a report of missing permissions is still a successful answer, with the
    // advice in its fields.
    answer.isError = false;
    return answer;
}

// One list for each of the four outcomes: both working gives a single confirmation; otherwise the
// list names each missing permission, adds the launch hint whenever scripting fails, and ends with
// a summary line.
std::vector<std::string> NotesTools::permissionRecommendations(bool databaseAccessible, bool appleScriptAccessible) {
    const std::string fullDiskAccess =
        "Enable 'Full Disk Access' for Brimlet in System Preferences > Privacy & Security > Privacy > Full Disk Access";
    const std::string automation =
        "Enable 'Notes' automation for Brimlet in System Preferences > Privacy & Security > Privacy > Automation";
    const std::string launchNotes = "Make sure Notes app is running or has been launched at least once";
    if (databaseAccessible && appleScriptAccessible)
        return {"All permissions are properly configured! Notes tools should work correctly."};
    if (appleScriptAccessible)
        return {fullDiskAccess,
                "AppleScript access is working. Database access would enable faster search functionality."};
    if (databaseAccessible)
        return {automation, launchNotes,
                "Database access is working. AppleScript access would enable create/update functionality."};
    return {fullDiskAccess, automation, launchNotes,
            "Both database and AppleScript access are blocked. Please configure both permissions for full "
            "functionality."};
}

}  // namespace brimlet
