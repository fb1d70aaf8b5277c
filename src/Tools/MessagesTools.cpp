/*
 * Gives the group an empty tool list and an empty body for every name.
 */
#include "Tools/MessagesTools.h"

namespace brimlet {

const std::vector<Tool>& MessagesTools::allTools() {
    static const std::vector<Tool> tools;
    return tools;
}

ToolBody MessagesTools::bodyFor(std::string_view) const { return {}; }

}  // namespace brimlet
