/*
 * Splits the listing script's answer into lines and splits each line on "|||". Every line with
 * enough fields becomes a note object; the listing cannot supply date, account or flags, so fixed
 * values fill them.
 */
#include "Tools/Notes/NotesListing.h"

#include <string>

#include "Tools/Common/ScriptRecordText.h"

namespace brimlet {

namespace {

constexpr std::string_view fieldSeparator = "|||";
constexpr std::size_t recordFields = 4;

}  // namespace

bool NotesListing::isRecord(std::string_view line) {
    return ScriptRecordText::split(line, fieldSeparator).size() >= recordFields;
}

JSONArray NotesListing::parse(std::string_view listing) {
    JSONArray notes;
    for (std::string_view line : ScriptRecordText::records(listing)) {
        auto fields = ScriptRecordText::split(line, fieldSeparator);
        // Short lines are skipped with the same test isRecord uses, so the two always agree on
        // what counts as a record.
        if (fields.size() < recordFields) continue;
        notes.push_back(JSONObject{
            {"id", std::string(fields[0])},
            {"title", std::string(fields[1])},
            {"snippet", std::string(fields[2])},
            {"folder", std::string(fields[3])},
            {"modifiedAt", "Unknown"},
            {"account", "Local"},
            {"locked", false},
            {"pinned", false},
        });
    }
    return notes;
}

}  // namespace brimlet
