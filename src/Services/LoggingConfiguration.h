#pragma once

#include <optional>
#include <string>

#include "Platform/JSON/JSONValue.h"

namespace brimlet {

// The application's identity texts and the logging bootstrap.
class LoggingConfiguration {
public:
    // Routes every logger made from now on to the system log.
    static void configure();

    static const std::string& appName();       // "CFBundleName", default "Brimlet"
    static const std::string& appVersion();    // "CFBundleShortVersionString", default "1.0"
    static const std::string& buildNumber();   // "CFBundleVersion", default "1"

    // A text value of the dictionary, or the fallback when the dictionary, the
    // key or a text value is missing.
    static std::string infoText(const std::optional<JSONObject>& info, const std::string& key,
                                const std::string& fallback);
};

}  // namespace brimlet
