/*
 * Answers tools/list from the features in the manager's latest snapshot and logs the tool total,
 * the enabled feature names and the per-group counts.
 */
#include "Services/ToolListHandler.h"

#include <algorithm>

#include "Services/MCPServiceManager.h"
#include "Services/ToolCatalog.h"

namespace brimlet {
namespace {

// A std::set iterates in enum order, so the display names are sorted here and joined with ", "; an
// empty set gives an empty string.
std::string sortedDisplayNames(const std::set<BrimletFeature>& features) {
    std::vector<std::string> names;
    for (BrimletFeature feature : features) names.emplace_back(displayName(feature));
    std::sort(names.begin(), names.end());
    std::string joined;
    for (const auto& name : names) joined += (joined.empty() ? "" : ", ") + name;
    return joined;
}

// Follows the map's key order, so {"Mail": 8, "EventKit": 11} becomes "EventKit: 11, Mail: 8".
std::string countSummary(const std::map<std::string, std::size_t>& counts) {
    std::string summary;
    for (const auto& [key, count] : counts) summary += (summary.empty() ? "" : ", ") + key + ": " + std::to_string(count);
    return summary;
}

}  // namespace

asio::awaitable<ListToolsResult> ToolListHandler::handle(std::weak_ptr<MCPServiceManager> weakManager) {
    auto manager = weakManager.lock();
    // With the manager gone there is no logger and no snapshot, so the answer is server_info alone
    // and nothing is logged.
    if (!manager) co_return ListToolsResult{{ToolCatalog::serverInfoTool()}};
    const ComponentLogger& logger = manager->logger();
    logger.info("📋 Handling tools/list request");
    // A copy of the set, so the listing and the log line below use the same features.
    const std::set<BrimletFeature> enabled = manager->snapshot()->enabledFeatures;
    ToolCatalog::Listing listing = ToolCatalog::listing(enabled);
    logger.info("📋 Returning " + std::to_string(listing.tools.size()) +
                " tools for enabled features: " + sortedDisplayNames(enabled));
    logger.info("   Tool counts: " + countSummary(listing.counts));
    co_return ListToolsResult{std::move(listing.tools)};
}

}  // namespace brimlet
