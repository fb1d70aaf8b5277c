#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "Platform/MCP/ListToolsResult.h"
#include "Services/BrimletFeature.h"

namespace brimlet {

// The tool list "tools/list" answers for a set of enabled features:
// "server_info" first, then the whole list of each enabled group, in the
// fixed order of the groups.
class ToolCatalog {
public:
    struct Listing {
        std::vector<Tool> tools;
        // Group key ("EventKit", "MusicKit", ...) to the number of tools appended.
        std::map<std::string, std::size_t> counts;
    };

    static Tool serverInfoTool();
    static Listing listing(const std::set<BrimletFeature>& enabledFeatures);
    // Whether `name` is in the list for these features.
    static bool lists(const std::set<BrimletFeature>& enabledFeatures, const std::string& name);
};

}  // namespace brimlet
