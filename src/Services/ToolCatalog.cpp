/*
 * Builds, once, a registry of the tool groups and every tool row of their tables, then answers
 * list, lookup and enablement questions from it. makeRegistry adds the groups in list order, and
 * Registry::add records which features enable each one. For each row it also stores a
 * RegisteredTool that carries the group's index and a bind function picking that group's member
 * out of any ToolGroupValues. listing puts server_info first, then appends each enabled group's
 * whole definitions list. serves finds a tool's group by the stored index, and shownUnder depends
 * on each feature's tools sitting next to each other.
 */
#include "Services/ToolCatalog.h"

#include <algorithm>
#include <initializer_list>
#include <utility>

#include "Services/ToolGroupValues.h"
#include "Tools/Calendar/EventKitToolCatalog.h"
#include "Tools/Common/ToolRow.h"
#include "Tools/Mail/MailToolCatalog.h"
#include "Tools/Maps/MapKitToolCatalog.h"
#include "Tools/Messages/MessagesToolCatalog.h"
#include "Tools/Music/MusicKitToolCatalog.h"
#include "Tools/Notes/NotesToolCatalog.h"
#include "Tools/Weather/WeatherKitToolCatalog.h"

namespace brimlet {
namespace {

struct Group {
    // The group's name as a key of Listing::counts, e.g. "EventKit".
    const char* key;
    // Any one of these enables the whole group.
    std::vector<BrimletFeature> features;
    // What listing appends for the group: the group's own full definitions list, not the
    // RegisteredTool rows built below.
    const std::vector<Tool>& (*definitions)();
};

// A part of a group's table and the feature whose details panel shows it.
template <class G>
struct Section {
    // Several sections of one group each name their own feature, and all of them go into
    // Group::features.
    BrimletFeature feature;
    ToolRows<G> rows;
};

// The groups in list order and their tools, group by group.
struct Registry {
    std::vector<Group> groups;
    std::vector<RegisteredTool> tools;

    // G is the group's type; value points at that group's member of ToolGroupValues, so binding
    // later needs no switch on the group.
    template <class G>
    void add(const char* key, G ToolGroupValues::*value, std::initializer_list<Section<G>> sections) {
        Group group{key, {}, &G::allTools};
        for (const Section<G>& section : sections) {
            group.features.push_back(section.feature);
            for (const ToolRow<G>& row : section.rows) {
                // Captures the member pointer and the row's body by value, so calling bind with
                // any ToolGroupValues binds the body to that instance's group, e.g. the service
                // snapshot's.
                auto bind = [value, body = row.body](const ToolGroupValues& values) {
                    return body.bind(values.*value);
                };
                // groups.size() is read before the push_back below, so it is the index this group
                // is about to take: EventKit gets 0, MusicKit 1, and so on.
                tools.push_back(RegisteredTool{row.name, row.emoji, row.errorPrefix, row.errorLogText,
                                               row.displayText, row.inputSchema(), section.feature, groups.size(),
                                               std::move(bind)});
            }
        }
        groups.push_back(std::move(group));
    }
};

// The one list of the tool groups: which exist, in which order "tools/list"
// shows them, which features enable each and where its table is.
Registry makeRegistry() {
    Registry registry;
    // Two sections, and isEnabled needs any one feature, so enabling reminders alone also lists
    // and serves the calendar tools.
    registry.add("EventKit", &ToolGroupValues::eventKitTools,
                 {{BrimletFeature::calendar, EventKitToolCatalog::calendarRows()},
                  {BrimletFeature::reminders, EventKitToolCatalog::reminderRows()}});
    registry.add("MusicKit", &ToolGroupValues::musicKitTools, {{BrimletFeature::music, MusicKitToolCatalog::rows()}});
    registry.add("WeatherKit", &ToolGroupValues::weatherKitTools,
                 {{BrimletFeature::weather, WeatherKitToolCatalog::rows()}});
    registry.add("Notes", &ToolGroupValues::notesTools, {{BrimletFeature::notes, NotesToolCatalog::rows()}});
    registry.add("Mail", &ToolGroupValues::mailTools, {{BrimletFeature::mail, MailToolCatalog::rows()}});
    registry.add("MapKit", &ToolGroupValues::mapKitTools, {{BrimletFeature::maps, MapKitToolCatalog::rows()}});
    registry.add("Messages", &ToolGroupValues::messagesTools,
                 {{BrimletFeature::messages, MessagesToolCatalog::rows()}});
    return registry;
}

const Registry& registry() {
    // Built on the first call; C++ makes this function-local static initialization thread-safe,
    // and the result lives for the rest of the program.
    static const Registry instance = makeRegistry();
    return instance;
}

// True when any of the group's features is in the set; a group with no features would never be
// enabled.
bool isEnabled(const Group& group, const std::set<BrimletFeature>& enabledFeatures) {
    return std::any_of(group.features.begin(), group.features.end(),
                       [&](BrimletFeature feature) { return enabledFeatures.count(feature) > 0; });
}

}  // namespace

Tool ToolCatalog::serverInfoTool() {
    return Tool{"server_info", "Get information about the MCP server",
                JSONObject{{"type", "object"}, {"properties", JSONObject{}}}};
}

ToolCatalog::Listing ToolCatalog::listing(const std::set<BrimletFeature>& enabledFeatures) {
    Listing result;
    // Always first and always present, whatever the features; it is not counted in counts.
    result.tools.push_back(serverInfoTool());
    for (const auto& group : registry().groups) {
        if (!isEnabled(group, enabledFeatures)) continue;
        const auto& tools = group.definitions();
        result.tools.insert(result.tools.end(), tools.begin(), tools.end());
        // counts is a std::map, so its keys come out in alphabetical order, not list order.
        result.counts[group.key] = tools.size();
    }
    return result;
}

bool ToolCatalog::lists(const std::set<BrimletFeature>& enabledFeatures, const std::string& name) {
    // Checked first because no group holds server_info, so find would return nullptr for it.
    if (name == "server_info") return true;
    const RegisteredTool* tool = find(name);
    return tool && serves(enabledFeatures, *tool);
}

std::span<const RegisteredTool> ToolCatalog::tools() { return registry().tools; }

// Linear walk in list order, returning the first tool whose name compares equal exactly.
const RegisteredTool* ToolCatalog::find(std::string_view name) {
    for (const auto& tool : registry().tools)
        if (tool.name == name) return &tool;
    return nullptr;
}

bool ToolCatalog::serves(const std::set<BrimletFeature>& enabledFeatures, const RegisteredTool& tool) {
    // tool.group is the index add assigned from groups.size(), so it is always within groups.
    return isEnabled(registry().groups[tool.group], enabledFeatures);
}

// Returns the first run of tools shown under the feature. That is all of them, because each
// feature names exactly one section and add pushes a section's rows one after another. A feature
// with no tools gives first == end, so the span is empty.
std::span<const RegisteredTool> ToolCatalog::shownUnder(BrimletFeature feature) {
    std::span<const RegisteredTool> all = tools();
    auto shown = [feature](const RegisteredTool& tool) { return tool.feature == feature; };
    auto first = std::find_if(all.begin(), all.end(), shown);
    auto last = std::find_if_not(first, all.end(), shown);
    return {first, last};
}

}  // namespace brimlet
