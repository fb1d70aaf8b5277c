#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/JSON/JSONValue.h"
#include "Platform/MCP/Tool.h"
#include "Tools/Common/ToolBody.h"

namespace brimlet {

// The notes tool group: creates, updates and reads notes through AppleScript
// sent to Notes, and searches notes in the Notes database (read-only), falling
// back to a listing by AppleScript. A plain value holding the database's
// path. Bodies answer every failure as a text with the error flag set (the
// permission check never sets it) and keep no state between calls.
class NotesTools {
public:
    // The user's Notes database (under ~/Library/Group Containers, or the
    // folder that $BRIMLET_NOTES_DIR names).
    NotesTools();
    explicit NotesTools(std::string databasePath) : databasePath_(std::move(databasePath)) {}

    static const std::vector<Tool>& allTools();
    // The body of one of the group's tools, bound to this value; empty for a
    // name that is not the group's.
    ToolBody bodyFor(std::string_view toolName) const;

    ToolResult executeCreateNote(const ToolArguments& arguments) const;
    ToolResult executeUpdateNote(const ToolArguments& arguments) const;
    ToolResult executeSearchNotes(const ToolArguments& arguments) const;
    ToolResult executeGetNoteContent(const ToolArguments& arguments) const;
    ToolResult executeCheckNotesPermissions() const;

    // Throws DomainError("NotesTools", -1).
    JSONArray searchNotesInDatabase(const std::string& query, std::int64_t limit) const;
    // At most `limit` notes: of what the script prints, the lines past them
    // are never held. Throws the script runner's errors.
    static JSONArray searchNotesWithAppleScript(const std::string& query, std::int64_t limit);
    static JSONArray parseAppleScriptNotes(std::string_view listing);
    static std::vector<std::string> permissionRecommendations(bool databaseAccessible, bool appleScriptAccessible);

private:
    std::string databasePath_;
};

}  // namespace brimlet
