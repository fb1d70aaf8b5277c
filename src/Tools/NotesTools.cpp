/*
 * Gives the notes group an empty tool list and an empty body for any name.
 */
#include "Tools/NotesTools.h"

namespace brimlet {

const std::vector<Tool>& NotesTools::allTools() {
    static const std::vector<Tool> tools;
    return tools;
}

ToolBody NotesTools::bodyFor(std::string_view) const { return {}; }

}  // namespace brimlet
