/*
 * Builds the plain-text answer of the server_info tool. snapshot pairs the manager's published
 * state, enabled features and port with the session count of the transport, if it still exists.
 * answer turns that snapshot into text, logs it on a single line and wraps it in a CallToolResult.
 * serverInfoText writes one line per fact, then a blank line, then one row per feature in the
 * order allBrimletFeatures gives, each marked enabled or disabled.
 */
#include "Services/ServerInfoTool.h"

#include "Platform/Foundation/MainBundle.h"
#include "Services/HTTPServerTransport.h"
#include "Services/LoggingConfiguration.h"
#include "Services/MCPServerIdentity.h"
#include "Services/MCPServiceManager.h"

namespace brimlet {
namespace {

// A feature value that matches no case gets an empty label, so its row starts with the colon.
const char* rowLabel(BrimletFeature feature) {
    switch (feature) {
    case BrimletFeature::reminders: return "Reminders Tools";
    case BrimletFeature::calendar: return "Calendar Tools";
    case BrimletFeature::music: return "MusicKit Tools";
    case BrimletFeature::weather: return "WeatherKit Tools";
    case BrimletFeature::notes: return "Notes Tools";
    case BrimletFeature::mail: return "Mail Tools";
    case BrimletFeature::maps: return "MapKit Tools";
    case BrimletFeature::messages: return "Messages Tools";
    }
    return "";
}

// Each line feed becomes " | " so the multi-line answer logs as one line; for example "a\nb"
// becomes "a | b".
std::string replacingLineFeeds(const std::string& text) {
    std::string result;
    for (char c : text) result += c == '\n' ? std::string(" | ") : std::string(1, c);
    return result;
}

}  // namespace

std::string ServerInfoTool::version() {
    return LoggingConfiguration::infoText(MainBundle::infoDictionary(), "CFBundleShortVersionString", "unknown");
}

std::string ServerInfoTool::serverInfoText(const std::string& version, std::int64_t port, std::int64_t sessionCount,
                                           const ServiceState& state, const std::set<BrimletFeature>& enabledFeatures) {
    // The features line shows the enabled count over the total; if 3 of 8 features were enabled it
    // would read "Features Enabled: 3/8".
    std::string text = std::string("Server: ") + MCPServerIdentity::name + "\nVersion: " + version + "\nPort: " + std::to_string(port) +
                       "\nActive Sessions: " + std::to_string(sessionCount) + "\nStatus: " + state.description() +
                       "\nFeatures Enabled: " + std::to_string(enabledFeatures.size()) + "/" +
                       std::to_string(allBrimletFeatures().size()) + "\n";
    // Rows follow the order of allBrimletFeatures, not the order of the set, so disabled features
    // still get a row.
    for (BrimletFeature feature : allBrimletFeatures()) {
        text += "\n";
        text += rowLabel(feature);
        text += enabledFeatures.count(feature) ? ": ✅ Enabled" : ": ⚪ Disabled";
    }
    return text;
}

ServerInfoTool::Snapshot ServerInfoTool::snapshot(const ServiceSnapshot& service) {
    // The transport is held weakly; once it is gone the session count reports 0 instead of
    // failing.
    auto transport = service.transport.lock();
    auto sessions = static_cast<std::int64_t>(transport ? transport->sessionCount() : 0);
    return Snapshot{sessions, service.state, service.enabledFeatures, service.port};
}

CallToolResult ServerInfoTool::answer(const MCPServiceManager& manager, const Snapshot& snapshot) {
    std::string text =
        serverInfoText(version(), snapshot.port, snapshot.sessionCount, snapshot.state, snapshot.enabledFeatures);
    manager.logger().info("✅ Server info response: " + replacingLineFeeds(text));
    return CallToolResult{{TextContent{text}}, false};
}

}  // namespace brimlet
