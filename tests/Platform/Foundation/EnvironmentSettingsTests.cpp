/*
 * Checks that every EnvironmentSettings reader follows one rule for its variable, row by row. Each
 * row sets or unsets a variable, clears the captured log, reads the setting through a lambda that
 * renders it as text, and counts the warnings logged under "EnvironmentSettings". Unset, empty and
 * blank values fall back to a default without a warning; refused values fall back too, with
 * exactly one warning that names the variable.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <optional>
#include <string>

#include "Platform/Foundation/EnvironmentSettings.h"
#include "support/ScopedEnvironmentVariable.h"
#include "support/TestLogging.h"

namespace brimlet::testing {
namespace {

// Durations are compared as text such as "2500ms", so every row's expected value is a string.
std::string text(std::chrono::milliseconds duration) { return std::to_string(duration.count()) + "ms"; }

// The check handed to fixedLocation accepts any value containing a comma, so "52.5,13.4" is taken
// and "Berlin" refused.
bool isPair(const std::string& value) { return value.find(',') != std::string::npos; }

struct Case {
    const char* variable;
    // An empty optional makes the row unset the variable rather than set it to empty text.
    std::optional<std::string> value;  // none: unset
    std::function<std::string()> read;
    std::string expected;
    bool warns;
};

// One row per kind of setting and kind of value: unset, empty and blank
// values mean "not set"; a relative path and a bad number are ignored with
// one warning naming the variable; well-formed values are taken as they stand.
TEST(EnvironmentSettingsTest, ReadsEveryKindOfSettingByOneRule) {
    // HOME and XDG_DATA_HOME are fixed so the defaults below are known: the notes default starts
    // at HOME, the calendars default at XDG_DATA_HOME.
    ScopedEnvironmentVariable home("HOME", "/home/ada");
    ScopedEnvironmentVariable dataHome("XDG_DATA_HOME", "/home/ada/data");
    const auto notes = [] { return EnvironmentSettings::notesFolder(); };
    const auto calendars = [] { return EnvironmentSettings::calendarsFolder(); };
    const auto privacy = [] { return EnvironmentSettings::privacyDatabase(); };
    const auto osrm = [] { return EnvironmentSettings::osrmURL(); };
    const auto timeout = [] { return text(EnvironmentSettings::scriptTimeout()); };
    // The caller passes the 120 s fallback; "4" is taken as 4000 ms, while "120" is refused with a
    // warning and the fallback returned.
    const auto consent = [] { return text(EnvironmentSettings::consentTimeout(std::chrono::seconds(120))); };
    const auto location = [] { return EnvironmentSettings::fixedLocation(&isPair).value_or("none"); };
    const auto searchPath = [] { return EnvironmentSettings::value("PATH").value_or("none"); };
    // path gives no value for a refused relative path, so its rows read "none" instead of a
    // default.
    const auto configHome = [] { return EnvironmentSettings::path("XDG_CONFIG_HOME").value_or("none"); };
    const std::string notesDefault = "/home/ada/Library/Group Containers/group.com.apple.notes";
    const std::string calendarsDefault = "/home/ada/data/brimlet/calendars";
    const std::string privacyDefault = "/Library/Application Support/com.apple.TCC/TCC.db";
    const std::string osrmDefault = "https://router.project-osrm.org";
    // Script timeouts are seconds, so "2.5" becomes 2500 ms; a comma, a leading blank, zero, 86400
    // and "inf" are each refused with the 60000 ms default.
    const Case cases[] = {
        {"BRIMLET_NOTES_DIR", std::nullopt, notes, notesDefault, false},
        {"BRIMLET_NOTES_DIR", "", notes, notesDefault, false},
        {"BRIMLET_NOTES_DIR", " \t\n", notes, notesDefault, false},
        {"BRIMLET_NOTES_DIR", "notes", notes, notesDefault, true},
        {"BRIMLET_NOTES_DIR", "/srv/notes", notes, "/srv/notes", false},
        {"BRIMLET_CALENDARS_DIR", "", calendars, calendarsDefault, false},
        {"BRIMLET_CALENDARS_DIR", "./calendars", calendars, calendarsDefault, true},
        {"BRIMLET_CALENDARS_DIR", "/srv/calendars", calendars, "/srv/calendars", false},
        {"BRIMLET_PRIVACY_DB", "TCC.db", privacy, privacyDefault, true},
        {"BRIMLET_PRIVACY_DB", "/tmp/TCC.db", privacy, "/tmp/TCC.db", false},
        {"XDG_CONFIG_HOME", "config", configHome, "none", true},
        {"XDG_CONFIG_HOME", "/home/ada/config", configHome, "/home/ada/config", false},
        {"BRIMLET_OSRM_URL", std::nullopt, osrm, osrmDefault, false},
        {"BRIMLET_OSRM_URL", "  ", osrm, osrmDefault, false},
        {"BRIMLET_OSRM_URL", "http://127.0.0.1:5000", osrm, "http://127.0.0.1:5000", false},
        {"BRIMLET_SCRIPT_TIMEOUT", std::nullopt, timeout, "60000ms", false},
        {"BRIMLET_SCRIPT_TIMEOUT", "", timeout, "60000ms", false},
        {"BRIMLET_SCRIPT_TIMEOUT", " ", timeout, "60000ms", false},
        {"BRIMLET_SCRIPT_TIMEOUT", "2.5", timeout, "2500ms", false},
        {"BRIMLET_SCRIPT_TIMEOUT", "soon", timeout, "60000ms", true},
        {"BRIMLET_SCRIPT_TIMEOUT", "2,5", timeout, "60000ms", true},
        {"BRIMLET_SCRIPT_TIMEOUT", " 3", timeout, "60000ms", true},
        {"BRIMLET_SCRIPT_TIMEOUT", "0", timeout, "60000ms", true},
        {"BRIMLET_SCRIPT_TIMEOUT", "86400", timeout, "60000ms", true},
        {"BRIMLET_SCRIPT_TIMEOUT", "inf", timeout, "60000ms", true},
        {"BRIMLET_CONSENT_TIMEOUT", std::nullopt, consent, "120000ms", false},
        {"BRIMLET_CONSENT_TIMEOUT", "4", consent, "4000ms", false},
        {"BRIMLET_CONSENT_TIMEOUT", "120", consent, "120000ms", true},
        {"BRIMLET_LOCATION", "", location, "none", false},
        {"BRIMLET_LOCATION", "Berlin", location, "none", true},
        {"BRIMLET_LOCATION", "52.5,13.4", location, "52.5,13.4", false},
        {"PATH", "", searchPath, "none", false},
        {"PATH", "/usr/bin:/bin", searchPath, "/usr/bin:/bin", false},
    };
    for (const auto& c : cases) {
        const std::string label = std::string(c.variable) + "=" + (c.value ? "\"" + *c.value + "\"" : "(unset)");
        // The variable is set first and then removed for rows without a value, so the read sees it
        // absent.
        ScopedEnvironmentVariable variable(c.variable, c.value.value_or(""));
        if (!c.value) ::unsetenv(c.variable);
        // Cleared per row so that only this row's warnings are counted.
        TestLogging::sink().clear();

        EXPECT_EQ(c.read(), c.expected) << label;

        const auto warnings = TestLogging::sink().texts("EnvironmentSettings");
        ASSERT_EQ(warnings.size(), c.warns ? 1u : 0u) << label;
        if (c.warns) {
            // The single warning must name the variable it refused.
            EXPECT_NE(warnings[0].find(c.variable), std::string::npos) << warnings[0];
        }
    }
}

}  // namespace
}  // namespace brimlet::testing
