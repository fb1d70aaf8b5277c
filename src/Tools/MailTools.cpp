/*
 * Gives the mail group an empty tool list and an empty body for every name.
 */
#include "Tools/MailTools.h"

namespace brimlet {

const std::vector<Tool>& MailTools::allTools() {
    static const std::vector<Tool> tools;
    return tools;
}

ToolBody MailTools::bodyFor(std::string_view) const { return {}; }

}  // namespace brimlet
