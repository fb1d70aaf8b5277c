/*
 * Reads notes from the Notes SQLite store with a single SELECT. The query joins each note to its
 * folder row, its optional account row and the metadata table, then turns each row into a JSON
 * object. Every call opens the file read-only.
 */
#include "Tools/Notes/NotesDatabase.h"

#include <filesystem>
#include <optional>

#include "Platform/Database/SQLiteDatabase.h"
#include "Platform/Database/SQLiteError.h"
#include "Platform/Database/SQLiteLikePattern.h"
#include "Platform/Foundation/DomainError.h"

namespace brimlet {
namespace {

// The added offset moves stored times onto the Unix epoch that 'unixepoch' expects. The join ON
// 1=1 pairs each note with every metadata row. With no metadata row, the concatenated id is NULL.
const std::string baseStatement = R"(SELECT
    'x-coredata://' || zmd.z_uuid || '/ICNote/p' || note.z_pk AS id,
    note.z_pk AS pk,
    note.ztitle1 AS title,
    folder.ztitle2 AS folder,
    datetime(note.zmodificationdate1 + 978307200, 'unixepoch') AS modifiedAt,
    note.zsnippet AS snippet,
    acc.zname AS account,
    note.zidentifier AS UUID,
    (note.zispasswordprotected = 1) as locked,
    (note.zispinned = 1) as pinned
FROM 
    ziccloudsyncingobject AS note
INNER JOIN ziccloudsyncingobject AS folder 
    ON note.zfolder = folder.z_pk
LEFT JOIN ziccloudsyncingobject AS acc 
    ON note.zaccount4 = acc.z_pk
LEFT JOIN z_metadata AS zmd ON 1=1
WHERE
    note.ztitle1 IS NOT NULL AND
    note.zmodificationdate1 IS NOT NULL AND
    note.z_pk IS NOT NULL AND
    note.zmarkedfordeletion != 1 AND
    folder.zmarkedfordeletion != 1)";

// The query is bound as SQLiteLikePattern::literal inside "%…%": it matches as
// plain text.
const std::string queryFilter =
    " AND (note.ztitle1 LIKE ? ESCAPE '\\' OR note.zsnippet LIKE ? ESCAPE '\\')";

DomainError notesError(const std::string& message) { return DomainError("NotesTools", -1, message); }

JSONObject readNote(const SQLiteStatement& row) {
    // Column numbers follow the SELECT list. A NULL text column leaves its key out, for example
    // "account" when no account row joined or "id" when no metadata row matched.
    JSONObject note{{"pk", row.integer(1)}, {"locked", row.integer(8) == 1}, {"pinned", row.integer(9) == 1}};
    const std::pair<int, const char*> texts[] = {{0, "id"},      {2, "title"},   {3, "folder"}, {4, "modifiedAt"},
                                                 {5, "snippet"}, {6, "account"}, {7, "UUID"}};
    for (const auto& [column, key] : texts)
        if (auto text = row.text(column)) note[key] = std::move(*text);
    return note;
}

}  // namespace

bool NotesDatabase::exists() const {
    std::error_code error;
    // The error_code overload makes an unreadable path answer false instead of throwing.
    return std::filesystem::exists(path_, error);
}

bool NotesDatabase::isAccessible() const {
    if (!exists()) return false;
    try {
        // The opened handle is a temporary discarded at once, so the connection closes before
        // returning.
        SQLiteDatabase::openReadOnly(path_);
        return true;
    } catch (const SQLiteError&) {
        return false;
    }
}

JSONArray NotesDatabase::search(const std::string& query, std::int64_t limit) const {
    if (!exists()) throw notesError("Notes database not found");
    // The handle is held in an optional so that it can be built inside the try block yet still
    // outlive it.
    std::optional<SQLiteDatabase> database;
    try {
        database.emplace(SQLiteDatabase::openReadOnly(path_));
    } catch (const SQLiteError&) {
        throw notesError("Unable to open Notes database");
    }
    std::string sql = baseStatement;
    // The placeholders follow this order. With a query, both patterns take positions 1 and 2 and
    // the limit takes 3; without one, the limit takes 1.
    if (!query.empty()) sql += queryFilter;
    sql += " ORDER BY note.zmodificationdate1 DESC LIMIT ?";
    std::optional<SQLiteStatement> statement;
    try {
        statement.emplace(database->prepare(sql));
    } catch (const SQLiteError&) {
        throw notesError("Unable to prepare SQL statement");
    }
    int position = 1;
    if (!query.empty()) {
        std::string pattern = "%" + SQLiteLikePattern::literal(query) + "%";
        statement->bindText(position++, pattern);
        statement->bindText(position++, pattern);
    }
    // SQLite treats a negative LIMIT as no limit.
    statement->bindInteger(position, limit);
    JSONArray notes;
    while (statement->nextRow()) notes.push_back(readNote(*statement));
    return notes;
}

}  // namespace brimlet
