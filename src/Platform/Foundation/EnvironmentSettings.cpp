/*
 * Reads environment variables with getenv under one rule. value treats blank as unset. path,
 * number and checked validate on top of value and log one warning when they refuse a set value.
 * Each setting getter adds its variable's name and default. The folder defaults are built from
 * XDGPaths at each call, and the runtime defaults come from build-time macros. Nothing is cached,
 * so every call reads the environment anew.
 */
#include "Platform/Foundation/EnvironmentSettings.h"

#include <cmath>
#include <cstdlib>

#include "Platform/Foundation/CLocaleNumber.h"
#include "Platform/Foundation/XDGPaths.h"
#include "Platform/Logging/ComponentLogger.h"

namespace brimlet {
namespace {

// Used when BRIMLET_SCRIPT_TIMEOUT is unset or refused.
constexpr double defaultScriptTimeoutSeconds = 60;
constexpr double maximumScriptTimeoutSeconds = 86400;

// Empty text counts as blank too, since find_first_not_of then returns npos.
bool isBlank(const std::string& text) { return text.find_first_not_of(" \t\r\n\v\f") == std::string::npos; }

// Each refused value produces one warning naming the variable, the quoted value and what it should
// have been.
void warnIgnored(const char* name, const std::string& value, const std::string& expected) {
    ComponentLogger("EnvironmentSettings")
        .warning("⚠️ " + std::string(name) + "=\"" + value + "\" is ignored: it is not " + expected);
}

// Takes any non-blank value as it stands, with no check and no warning.
std::string textOr(const char* name, const char* fallback) { return EnvironmentSettings::value(name).value_or(fallback); }

}  // namespace

std::optional<std::string> EnvironmentSettings::value(const char* name) {
    const char* raw = std::getenv(name);
    if (raw == nullptr) return std::nullopt;
    std::string text(raw);
    // Text that is not all blank is returned untrimmed, surrounding spaces included.
    if (isBlank(text)) return std::nullopt;
    return text;
}

std::optional<std::string> EnvironmentSettings::path(const char* name) {
    // front() is safe because value never returns empty text. A value counts as absolute only when
    // it starts with '/'.
    return checked(name, [](const std::string& text) { return text.front() == '/'; }, "an absolute path");
}

std::optional<double> EnvironmentSettings::number(const char* name, double low, double high) {
    auto text = value(name);
    if (!text) return std::nullopt;
    auto number = CLocaleNumber::parse(*text);
    // Both bounds are exclusive, and isfinite refuses the "inf" and "nan" that strtod accepts: for
    // the range 0 to 86400, "0" is refused and "0.5" accepted.
    if (number && std::isfinite(*number) && *number > low && *number < high) return number;
    // The bounds are printed truncated to whole numbers.
    warnIgnored(name, *text, "a number above " + std::to_string(static_cast<long long>(low)) + " and below " +
                             std::to_string(static_cast<long long>(high)));
    return std::nullopt;
}

std::optional<std::string> EnvironmentSettings::checked(const char* name, bool (*accepts)(const std::string& text),
                                                        const char* expected) {
    auto text = value(name);
    // An unset variable passes through as none with no warning. Only a set value that `accepts`
    // refuses is warned about.
    if (!text || accepts(*text)) return text;
    warnIgnored(name, *text, expected);
    return std::nullopt;
}

std::string EnvironmentSettings::calendarsFolder() {
    return path("BRIMLET_CALENDARS_DIR").value_or(XDGPaths::dataHome() + "/brimlet/calendars");
}

std::string EnvironmentSettings::remindersFolder() {
    return path("BRIMLET_REMINDERS_DIR").value_or(XDGPaths::dataHome() + "/brimlet/reminders");
}

// `isPosition` comes from the caller, so the test of "lat,lon" lives there.
std::optional<std::string> EnvironmentSettings::fixedLocation(bool (*isPosition)(const std::string& text)) {
    return checked("BRIMLET_LOCATION", isPosition, "a position \"lat,lon\"");
}

std::string EnvironmentSettings::nominatimURL() {
    return textOr("BRIMLET_NOMINATIM_URL", "https://nominatim.openstreetmap.org");
}

std::string EnvironmentSettings::osrmURL() { return textOr("BRIMLET_OSRM_URL", "https://router.project-osrm.org"); }

std::string EnvironmentSettings::weatherURL() { return textOr("BRIMLET_WEATHER_URL", "https://api.open-meteo.com"); }

std::string EnvironmentSettings::scriptRunner() { return textOr("BRIMLET_OSASCRIPT", "osascript"); }

std::chrono::milliseconds EnvironmentSettings::scriptTimeout() {
    const double seconds =
        number("BRIMLET_SCRIPT_TIMEOUT", 0, maximumScriptTimeoutSeconds).value_or(defaultScriptTimeoutSeconds);
    // For example "2.5" gives 2500 ms, while "86400" is refused and leaves 60 s.
    return std::chrono::milliseconds(static_cast<long long>(seconds * 1000));
}

std::chrono::milliseconds EnvironmentSettings::consentTimeout(std::chrono::milliseconds fallback) {
    // The fallback in seconds (120000 ms gives 120.0) is the upper bound, so the variable can only
    // shorten the wait.
    const auto longest = std::chrono::duration<double>(fallback).count();
    const auto seconds = number("BRIMLET_CONSENT_TIMEOUT", 0, longest);
    if (!seconds) return fallback;
    // For example "0.25" gives 250 ms.
    return std::chrono::milliseconds(static_cast<long long>(*seconds * 1000));
}

std::string EnvironmentSettings::notesFolder() {
    return path("BRIMLET_NOTES_DIR").value_or(XDGPaths::home() + "/Library/Group Containers/group.com.apple.notes");
}

std::string EnvironmentSettings::messagesFolder() {
    return path("BRIMLET_MESSAGES_DIR").value_or(XDGPaths::home() + "/Library/Messages");
}

std::string EnvironmentSettings::privacyDatabase() {
    return path("BRIMLET_PRIVACY_DB").value_or("/Library/Application Support/com.apple.TCC/TCC.db");
}

std::string EnvironmentSettings::runtimeURL() { return textOr("BRIMLET_RUNTIME_URL", BRIMLET_RUNTIME_URL); }

std::string EnvironmentSettings::runtimeSHA256() { return textOr("BRIMLET_RUNTIME_SHA256", BRIMLET_RUNTIME_SHA256); }

// Any non-blank value is returned without a check against "dark" or "light".
std::string EnvironmentSettings::trayPanel() { return value("BRIMLET_TRAY_PANEL").value_or(""); }

}  // namespace brimlet
