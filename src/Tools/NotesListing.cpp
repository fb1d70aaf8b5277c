/*
 * Turns the listing a notes script prints into note objects: one for each line with at least four
 * "|||"-separated fields, while blank and shorter lines are skipped. Fields the listing does not
 * carry get the same fixed values for every note.
 */
#include "Tools/NotesListing.h"

#include <string>
#include <vector>

namespace brimlet {
namespace {

// Example: "a|||b||||||c" gives "a", "b", "", "c"; text with no separator gives one part. The
// parts are views into text, which must outlive them.
std::vector<std::string_view> split(std::string_view text, std::string_view separator) {
    std::vector<std::string_view> parts;
    size_t start = 0;
    for (size_t at = text.find(separator); at != std::string_view::npos; at = text.find(separator, start)) {
        parts.push_back(text.substr(start, at - start));
        start = at + separator.size();
    }
    parts.push_back(text.substr(start));
    return parts;
}

}  // namespace

JSONArray NotesListing::parse(std::string_view listing) {
    JSONArray notes;
    for (std::string_view line : split(listing, "\n")) {
        if (line.empty()) continue;
        auto fields = split(line, "|||");
        // Fields past the fourth are ignored.
        if (fields.size() < 4) continue;
        // modifiedAt, account, locked and pinned are not in the listing and are set to the same
        // values for every note.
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
