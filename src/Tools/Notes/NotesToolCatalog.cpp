/*
 * Declares the notes group's five tools as one constant table of rows, each tying a tool name,
 * description, input-schema builder and the NotesTools member that runs it to the emoji and texts
 * used for errors, logs and display. Each schema is a function rather than a stored value, so the
 * table can be constexpr and a schema is built only when its builder is called. rows() hands the
 * table to everything that lists, binds or shows the tools, so names and bodies cannot drift
 * apart.
 */
#include "Tools/Notes/NotesToolCatalog.h"

#include "Tools/Common/ToolSchema.h"
#include "Tools/Notes/NotesTools.h"

namespace brimlet {
namespace {

using S = ToolSchema;

// Only content is required; a title, when given, is escaped and put in front of the content as an
// <h1> heading by executeCreateNote, so the content's own heading is optional.
JSONValue createNoteSchema() {
    return S::object({S::property("content", "string",
                                  "The content of the note, formatted as HTML for rich text in Apple Notes. The "
                                  "title should be wrapped in an <h1> tag. Use HTML formatting: <p> for paragraphs, "
                                  "<br/> for line breaks, <a href=\"url\">text</a> for links (not Markdown). "
                                  "Example: <h1>Title</h1><br/><p>Paragraph 1</p><br/><p>Paragraph 2</p>"),
                      S::property("title", "string",
                                  "Optional title for the note. If not provided, the first line of content will be "
                                  "used as title.")},
                     {"content"});
}

// Both properties are required, and the content replaces the note's whole body, so a caller must
// send the full note rather than a fragment.
JSONValue updateNoteSchema() {
    return S::object({S::property("note_id", "string", "The ID of the note to update"),
                      S::property("content", "string",
                                  "The new content for the note, formatted as HTML for rich text in Apple Notes. "
                                  "The title should be wrapped in an <h1> tag. Use HTML formatting: <p> for "
                                  "paragraphs, <br/> for line breaks, <a href=\"url\">text</a> for links (not "
                                  "Markdown). Write from an objective point of view. Example: <h1>Updated "
                                  "Title</h1><br/><p>Updated paragraph 1</p><br/><p>Updated paragraph 2</p>")},
                     {"note_id", "content"});
}

// No property is required, so an empty call is valid: the query defaults to empty, which lists
// notes, and the limit goes through searchLimit in NotesTools, whose fallback and largest value
// are the 50 and 100 named here.
JSONValue searchNotesSchema() {
    return S::object({S::property("query", "string", "Search query to find notes. If empty, returns all notes."),
                      S::property("limit", "integer", "Maximum number of notes to return (default: 50, max: 100)")});
}

// Only note_id is required; executeGetNoteContent compares format with exactly "html", so any
// other value, including a missing one, reads plain text.
JSONValue getNoteContentSchema() {
    return S::object({S::property("note_id", "string", "The ID of the note to get content from"),
                      S::property("format", "string",
                                  "Content format: 'html' for rich text or 'plain' for plain text. Default is "
                                  "'plain'.")},
                     {"note_id"});
}

// One row per tool, in the order of "tools/list"; a new tool of the group is
// registered here and nowhere else.
constexpr ToolRow<NotesTools> notesTools[] = {
    {.name = "notes_create",
     .description = "Create a new note in Apple Notes with the specified content",
     .inputSchema = createNoteSchema,
     .body = &NotesTools::executeCreateNote,
     .emoji = "📝",
     .errorPrefix = "Error creating note: ",
     .errorLogText = "❌ Notes create error: ",
     .displayText = "Create a new note in Apple Notes"},
    {.name = "notes_update",
     .description = "Update the content of a specific note in Apple Notes",
     .inputSchema = updateNoteSchema,
     .body = &NotesTools::executeUpdateNote,
     .emoji = "📝",
     .errorPrefix = "Error updating note: ",
     .errorLogText = "❌ Notes update error: ",
     .displayText = "Update the content of a specific note"},
    {.name = "notes_search",
     .description = "Search for notes in Apple Notes by title, content, or list all notes",
     .inputSchema = searchNotesSchema,
     .body = &NotesTools::executeSearchNotes,
     .emoji = "📝",
     .errorPrefix = "Error searching notes: ",
     .errorLogText = "❌ Notes search error: ",
     .displayText = "Search for notes by title, content, or list all notes"},
    {.name = "notes_get_content",
     .description = "Get the content of a specific note in Apple Notes",
     .inputSchema = getNoteContentSchema,
     .body = &NotesTools::executeGetNoteContent,
     .emoji = "📝",
     .errorPrefix = "Error getting note content: ",
     .errorLogText = "❌ Notes get content error: ",
     .displayText = "Get the content of a specific note"},
    {.name = "notes_check_permissions",
     .description = "Check Notes permissions and provide guidance for setting up required permissions",
     .inputSchema = S::noArguments,
     .body = &NotesTools::executeCheckNotesPermissions,
     .emoji = "📝",
     .errorPrefix = "Error checking notes permissions: ",
     .errorLogText = "❌ Notes check permissions error: ",
     .displayText = "Check Notes permissions and setup guidance"},
};

}  // namespace

// Returns the table above as it stands; no schema is built and no row is copied by this call.
ToolRows<NotesTools> NotesToolCatalog::rows() { return notesTools; }

}  // namespace brimlet
