#pragma once

#include <cstdint>
#include <string>

#include "Platform/JSON/JSONValue.h"

namespace brimlet {

// Read-only queries of the Notes database. Each call opens its own connection
// and closes it before returning; the search text is bound as a parameter inside
// a substring pattern, where it matches as plain text ("%" and "_" match only
// themselves).
class NotesDatabase {
public:
    explicit NotesDatabase(std::string path) : path_(std::move(path)) {}

    bool exists() const;
    // Whether the file exists and opens read-only (no statement runs).
    bool isAccessible() const;

    // Notes whose title or snippet contains the query (every note for an
    // empty query), newest modification first, at most `limit` (a negative
    // limit means no limit). Notes and folders marked for deletion are left
    // out. Throws DomainError("NotesTools", -1) with "Notes database not
    // found", "Unable to open Notes database" or "Unable to prepare SQL
    // statement"; a step that fails part-way ends the rows read so far.
    JSONArray search(const std::string& query, std::int64_t limit) const;

private:
    std::string path_;
};

}  // namespace brimlet
