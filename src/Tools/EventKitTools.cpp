/*
 * Returns an empty shared tool list, and an empty body for every name.
 */
#include "Tools/EventKitTools.h"

namespace brimlet {

const std::vector<Tool>& EventKitTools::allTools() {
    static const std::vector<Tool> tools;
    return tools;
}

ToolBody EventKitTools::bodyFor(std::string_view) const { return {}; }

}  // namespace brimlet
