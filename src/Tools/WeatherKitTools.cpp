/*
 * Gives the weather group no tools: an empty list, and an empty body for every name.
 */
#include "Tools/WeatherKitTools.h"

namespace brimlet {

const std::vector<Tool>& WeatherKitTools::allTools() {
    static const std::vector<Tool> tools;
    return tools;
}

ToolBody WeatherKitTools::bodyFor(std::string_view) const { return {}; }

}  // namespace brimlet
