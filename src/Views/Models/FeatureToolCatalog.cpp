/*
 * Builds, once, a per-feature list of the tool rows shown under each feature group, taken from
 * ToolCatalog::shownUnder. It answers list and count queries from that cached table. An empty
 * enabled set counts as 0 tools.
 */
#include "Views/Models/FeatureToolCatalog.h"

#include <array>
#include <vector>

#include "Services/ToolCatalog.h"

namespace brimlet::FeatureToolCatalog {
namespace {

// The panel lines of each feature, in case order, as the tool groups register them.
using Table = std::array<std::vector<FeatureToolEntry>, 8>;

// Walks every feature and appends its shown tools in registration order. A feature with no shown
// tools keeps an empty list.
Table makeTable() {
    Table table;
    for (BrimletFeature feature : allBrimletFeatures())
        for (const RegisteredTool& tool : ToolCatalog::shownUnder(feature))
            table[static_cast<size_t>(feature)].push_back(FeatureToolEntry{tool.name, tool.displayText});
    return table;
}

}  // namespace

std::span<const FeatureToolEntry> tools(BrimletFeature feature) {
    // The static local is built on the first call only. Later registrations are not seen.
    static const Table table = makeTable();
    return table[static_cast<size_t>(feature)];
}

long long toolCount(BrimletFeature feature) { return static_cast<long long>(tools(feature).size()); }

// Sums the per-feature counts. For example, features with 5 and 6 tools give 11.
long long toolCount(const std::set<BrimletFeature>& features) {
    long long total = 0;
    for (BrimletFeature feature : features) total += toolCount(feature);
    return total;
}

}  // namespace brimlet::FeatureToolCatalog
