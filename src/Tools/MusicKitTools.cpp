/*
 * Gives the group an empty tool list and an empty body for every tool name.
 */
#include "Tools/MusicKitTools.h"

namespace brimlet {

const std::vector<Tool>& MusicKitTools::allTools() {
    static const std::vector<Tool> tools;
    return tools;
}

ToolBody MusicKitTools::bodyFor(std::string_view) const { return {}; }

}  // namespace brimlet
