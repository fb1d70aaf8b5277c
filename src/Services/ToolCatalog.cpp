#include "Services/ToolCatalog.h"

#include <functional>

#include "Tools/EventKitTools.h"
#include "Tools/MailTools.h"
#include "Tools/MapKitTools.h"
#include "Tools/MessagesTools.h"
#include "Tools/MusicKitTools.h"
#include "Tools/NotesTools.h"
#include "Tools/WeatherKitTools.h"

namespace brimlet {
namespace {

struct GroupEntry {
    const char* key;
    std::function<bool(const std::set<BrimletFeature>&)> isEnabled;
    const std::vector<Tool>& (*tools)();
};

bool contains(const std::set<BrimletFeature>& features, BrimletFeature feature) { return features.count(feature) > 0; }

const std::vector<GroupEntry>& groups() {
    static const std::vector<GroupEntry> entries = {
        {"EventKit",
         [](const auto& f) { return contains(f, BrimletFeature::reminders) || contains(f, BrimletFeature::calendar); },
         &EventKitTools::allTools},
        {"MusicKit", [](const auto& f) { return contains(f, BrimletFeature::music); }, &MusicKitTools::allTools},
        {"WeatherKit", [](const auto& f) { return contains(f, BrimletFeature::weather); }, &WeatherKitTools::allTools},
        {"Notes", [](const auto& f) { return contains(f, BrimletFeature::notes); }, &NotesTools::allTools},
        {"Mail", [](const auto& f) { return contains(f, BrimletFeature::mail); }, &MailTools::allTools},
        {"MapKit", [](const auto& f) { return contains(f, BrimletFeature::maps); }, &MapKitTools::allTools},
        {"Messages", [](const auto& f) { return contains(f, BrimletFeature::messages); }, &MessagesTools::allTools},
    };
    return entries;
}

}  // namespace

Tool ToolCatalog::serverInfoTool() {
    return Tool{"server_info", "Get information about the MCP server",
                JSONObject{{"type", "object"}, {"properties", JSONObject{}}}};
}

ToolCatalog::Listing ToolCatalog::listing(const std::set<BrimletFeature>& enabledFeatures) {
    Listing result;
    result.tools.push_back(serverInfoTool());
    for (const auto& group : groups()) {
        if (!group.isEnabled(enabledFeatures)) continue;
        const auto& tools = group.tools();
        result.tools.insert(result.tools.end(), tools.begin(), tools.end());
        result.counts[group.key] = tools.size();
    }
    return result;
}

bool ToolCatalog::lists(const std::set<BrimletFeature>& enabledFeatures, const std::string& name) {
    if (name == "server_info") return true;
    for (const auto& group : groups()) {
        if (!group.isEnabled(enabledFeatures)) continue;
        for (const auto& tool : group.tools())
            if (tool.name == name) return true;
    }
    return false;
}

}  // namespace brimlet
