/*
 * Splits the record texts that the groups' scripts return into lines and fields. Every piece is a
 * view into the given text, so that text must outlive the result.
 */
#include "Tools/Common/ScriptRecordText.h"

namespace brimlet {

std::vector<std::string_view> ScriptRecordText::records(std::string_view text) {
    std::vector<std::string_view> lines;
    // A trailing newline leaves an empty last piece, which is dropped here along with blank lines.
    for (auto line : split(text, "\n"))
        if (!line.empty()) lines.push_back(line);
    return lines;
}

std::vector<std::string_view> ScriptRecordText::split(std::string_view text, std::string_view separator) {
    std::vector<std::string_view> pieces;
    std::size_t start = 0;
    for (auto found = text.find(separator); found != std::string_view::npos; found = text.find(separator, start)) {
        pieces.push_back(text.substr(start, found - start));
        start = found + separator.size();
    }
    pieces.push_back(text.substr(start));
    return pieces;
}

}  // namespace brimlet
