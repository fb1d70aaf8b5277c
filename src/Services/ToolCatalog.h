#pragma once

#include <map>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/MCP/ListToolsResult.h"
#include "Services/BrimletFeature.h"
#include "Services/RegisteredTool.h"

namespace brimlet {

// The tool groups, the features that enable each and the tools of their
// tables: the tool list "tools/list" answers for a set of enabled features
// ("server_info" first, then the whole list of each enabled group, in the
// fixed order of the groups), the tools "tools/call" dispatches to and the
// lines of the details panels all come from here.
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

    // Every tool of the groups, in the order of the list with every feature
    // enabled ("server_info", which no group holds, is not among them).
    static std::span<const RegisteredTool> tools();
    // The tool whose name equals `name` exactly; nullptr when there is none.
    static const RegisteredTool* find(std::string_view name);
    // Whether one of these features enables the group of `tool`.
    static bool serves(const std::set<BrimletFeature>& enabledFeatures, const RegisteredTool& tool);
    // The tools the details panel of `feature` shows, in list order.
    static std::span<const RegisteredTool> shownUnder(BrimletFeature feature);
};

}  // namespace brimlet
