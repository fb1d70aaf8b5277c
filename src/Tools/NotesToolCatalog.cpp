/*
 * Builds the descriptions of the notes group's five tools as Tool values, each with a name, a
 * description and an input schema made by its own function. make() returns them in a fixed order:
 * create, update, search, get content, permission check. Every call builds new values, so nothing
 * is shared between callers.
 */
#include "Tools/NotesToolCatalog.h"

#include "Tools/ToolSchema.h"

namespace brimlet {
namespace {

using S = ToolSchema;

// Only content is required; title is optional, and the content text asks for HTML, not Markdown.
Tool createNoteDescription() {
    return {"notes_create", "Create a new note in Apple Notes with the specified content",
            S::object({S::property("content", "string",
                                   "The content of the note, formatted as HTML for rich text in Apple Notes. The "
                                   "title should be wrapped in an <h1> tag. Use HTML formatting: <p> for paragraphs, "
                                   "<br/> for line breaks, <a href=\"url\">text</a> for links (not Markdown). "
                                   "Example: <h1>Title</h1><br/><p>Paragraph 1</p><br/><p>Paragraph 2</p>"),
                       S::property("title", "string",
                                   "Optional title for the note. If not provided, the first line of content will be "
                                   "used as title.")},
                      {"content"})};
}

// Both note_id and content are required, since an update needs to know which note and what to put
// in it.
Tool updateNoteDescription() {
    return {"notes_update", "Update the content of a specific note in Apple Notes",
            S::object({S::property("note_id", "string", "The ID of the note to update"),
                       S::property("content", "string",
                                   "The new content for the note, formatted as HTML for rich text in Apple Notes. "
                                   "The title should be wrapped in an <h1> tag. Use HTML formatting: <p> for "
                                   "paragraphs, <br/> for line breaks, <a href=\"url\">text</a> for links (not "
                                   "Markdown). Write from an objective point of view. Example: <h1>Updated "
                                   "Title</h1><br/><p>Updated paragraph 1</p><br/><p>Updated paragraph 2</p>")},
                      {"note_id", "content"})};
}

// No property is required; the limit text names a default of 50 and gives no upper bound.
Tool searchNotesDescription() {
    return {"notes_search", "Search for notes in Apple Notes by title, content, or list all notes",
            S::object({S::property("query", "string", "Search query to find notes. If empty, returns all notes."),
                       S::property("limit", "integer", "Maximum number of notes to return. Default is 50.")})};
}

// Only note_id is required; format is a free string, described as either 'html' or 'plain'.
Tool getNoteContentDescription() {
    return {"notes_get_content", "Get the content of a specific note in Apple Notes",
            S::object({S::property("note_id", "string", "The ID of the note to get content from"),
                       S::property("format", "string",
                                   "Content format: 'html' for rich text or 'plain' for plain text. Default is "
                                   "'plain'.")},
                      {"note_id"})};
}

// An object schema with no properties, so the tool takes no arguments.
Tool checkNotesPermissionsDescription() {
    return {"notes_check_permissions",
            "Check Notes permissions and provide guidance for setting up required permissions", S::object({})};
}

}  // namespace

// The order of this list is the order in which callers receive the tools.
std::vector<Tool> NotesToolCatalog::make() {
    return {createNoteDescription(), updateNoteDescription(), searchNotesDescription(), getNoteContentDescription(),
            checkNotesPermissionsDescription()};
}

}  // namespace brimlet
