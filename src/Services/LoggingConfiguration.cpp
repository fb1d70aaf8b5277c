/*
 * Points every labelled logger at the system log, and reads the app's name, version and build
 * number from the main bundle's info dictionary, with fixed fallbacks.
 */
#include "Services/LoggingConfiguration.h"

#include "Platform/Foundation/MainBundle.h"
#include "Platform/Logging/LoggingSystem.h"
#include "Platform/Logging/OSLogHandler.h"

namespace brimlet {

void LoggingConfiguration::configure() {
    // The factory runs once per logger label, giving each its own OSLogHandler.
    LoggingSystem::bootstrap([](const std::string& label) { return std::make_unique<OSLogHandler>(label); });
}

std::string LoggingConfiguration::infoText(const std::optional<JSONObject>& info, const std::string& key,
                                           const std::string& fallback) {
    if (!info) return fallback;
    auto it = info->find(key);
    // A key whose value is not text falls back just as a missing key does.
    if (it == info->end() || !it->second.stringValue()) return fallback;
    return *it->second.stringValue();
}

const std::string& LoggingConfiguration::appName() {
    // The function-local static reads the dictionary once, on the first call, so later changes to
    // it are not seen.
    static const std::string value = infoText(MainBundle::infoDictionary(), "CFBundleName", "Brimlet");
    return value;
}

const std::string& LoggingConfiguration::appVersion() {
    static const std::string value = infoText(MainBundle::infoDictionary(), "CFBundleShortVersionString", "1.0");
    return value;
}

const std::string& LoggingConfiguration::buildNumber() {
    static const std::string value = infoText(MainBundle::infoDictionary(), "CFBundleVersion", "1");
    return value;
}

}  // namespace brimlet
