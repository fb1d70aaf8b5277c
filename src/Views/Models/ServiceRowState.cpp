/*
 * Computes the service row's icon, text, colour, switch and spinner flags from one ServiceState.
 * While the service is running it also counts the enabled features' catalogue tools. The two
 * helpers that list and count the features each write a debug trace line, and they build it only
 * when debug logging is enabled.
 */
#include "Views/Models/ServiceRowState.h"

#include <string>

#include "Platform/Logging/ComponentLogger.h"
#include "Views/Models/FeaturePresentation.h"
#include "Views/Models/FeatureToolCatalog.h"
#include "Views/Style/SystemColors.h"

namespace brimlet {
namespace {

// The trace of each computation goes to the log at debug level, never to
// standard output: nobody may be reading that, and a pipe whose reader has
// gone would take the write as its end.
const ComponentLogger& traceLog() { return ComponentLogger::shared<"MCPServiceView">(); }

// Formats names as a bracketed, quoted, comma-separated list. Two features named A and B give
// ["A", "B"], and an empty list gives [].
std::string quotedNames(const std::vector<BrimletFeature>& features) {
    std::string text = "[";
    for (size_t index = 0; index < features.size(); ++index) {
        if (index > 0) text += ", ";
        text += "\"" + std::string(displayName(features[index])) + "\"";
    }
    return text + "]";
}

}  // namespace

std::vector<BrimletFeature> ServiceRowState::enabledFeaturesList(const std::set<BrimletFeature>& enabledFeatures) {
    auto list = FeaturePresentation::sortedByDisplayName(enabledFeatures);
    // The check skips building the string when debug logging is off.
    if (traceLog().isEnabled(LogLevel::debug))
        traceLog().debug("🔍 MCPServiceView enabledFeaturesList: " + quotedNames(list));
    return list;
}

long long ServiceRowState::totalToolsCountOf(const std::vector<BrimletFeature>& enabledFeaturesList) {
    long long total = 0;
    // Each count comes from FeatureToolCatalog, not from the server's tool list.
    for (BrimletFeature feature : enabledFeaturesList) total += FeatureToolCatalog::toolCount(feature);
    if (traceLog().isEnabled(LogLevel::debug)) traceLog().debug("🔍 MCPServiceView totalToolsCount: " + std::to_string(total));
    return total;
}

ServiceRowState ServiceRowState::make(const ServiceState& state, const std::set<BrimletFeature>& enabledFeatures) {
    ServiceRowState row;
    switch (state.kind()) {
    case ServiceState::Case::stopped:
        row.statusIcon = "stop.circle";
        row.statusText = "Stopped";
        row.statusColor = ThemeColor::secondary();
        break;
    case ServiceState::Case::starting:
        row.statusIcon = "arrow.clockwise.circle";
        row.statusText = "Starting...";
        row.statusColor = SystemColors::blue();
        break;
    case ServiceState::Case::running:
        row.statusIcon = "play.circle.fill";
        row.statusText = "Running";
        row.statusColor = ThemeColor::primary();
        break;
    case ServiceState::Case::stopping:
        row.statusIcon = "arrow.clockwise.circle";
        row.statusText = "Stopping...";
        row.statusColor = SystemColors::blue();
        break;
    case ServiceState::Case::error:
        row.statusIcon = "exclamationmark.triangle.fill";
        row.statusText = "Error";
        // Only the error case fills statusDetail; every other state leaves it empty.
        row.statusDetail = QString::fromStdString(state.message());
        row.statusColor = SystemColors::red();
        break;
    }
    const bool running = state.is(ServiceState::Case::running);
    // Starting or stopping disables the switch and shows the spinner. An error state leaves the
    // switch off but enabled.
    const bool busy = state.is(ServiceState::Case::starting) || state.is(ServiceState::Case::stopping);
    row.switchOn = running;
    row.switchEnabled = !busy;
    row.showsSpinner = busy;
    row.showsToolCount = running;
    if (running) {
        // The list and sum run only while running, which keeps the "list first" trace order. With
        // catalogue counts of 5 and 6 the text reads "11 tools".
        row.totalToolsCount = totalToolsCountOf(enabledFeaturesList(enabledFeatures));
        row.toolCountText = QString::number(row.totalToolsCount) + QStringLiteral(" tools");
    }
    return row;
}

}  // namespace brimlet
