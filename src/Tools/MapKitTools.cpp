/*
 * Gives the maps group an empty tool list and an empty body for every name.
 */
#include "Tools/MapKitTools.h"

namespace brimlet {

const std::vector<Tool>& MapKitTools::allTools() {
    static const std::vector<Tool> tools;
    return tools;
}

ToolBody MapKitTools::bodyFor(std::string_view) const { return {}; }

}  // namespace brimlet
