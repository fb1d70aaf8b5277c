#include "Tools/Notes/NotesListing.h"

#include <string>

#include "Tools/Common/ScriptRecordText.h"

namespace brimlet {

JSONArray NotesListing::parse(std::string_view listing) {
    JSONArray notes;
    for (std::string_view line : ScriptRecordText::records(listing)) {
        auto fields = ScriptRecordText::split(line, "|||");
        if (fields.size() < 4) continue;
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
