#pragma once

#include <chrono>
#include <optional>
#include <string>

namespace brimlet {

// The one reader of the process environment, and the list of the variables
// Brimlet reads, with their defaults and meaning.
//
// The rule, the same for every variable:
// - unset, empty or all blank (spaces, tabs, line breaks) means "not set": the default holds;
// - a path must be absolute: a relative one is ignored (the default holds), with one warning
//   line naming the variable;
// - a number is read strictly in the "C" locale, the whole text and nothing else, within the
//   setting's range: another value is ignored the same way, with one warning line;
// - any other value is taken as it stands (not trimmed).
//
// Brimlet's own settings:
//   BRIMLET_CALENDARS_DIR   path    folder of calendars (vdir layout: one folder per calendar, one
//                                   ".ics" per event); default $XDG_DATA_HOME/brimlet/calendars
//   BRIMLET_REMINDERS_DIR   path    folder of reminder lists (same layout); default
//                                   $XDG_DATA_HOME/brimlet/reminders
//   BRIMLET_LOCATION        text    a fixed position "lat,lon" in decimal degrees instead of
//                                   GeoClue; one that is not such a position is ignored with a
//                                   warning; default none (GeoClue)
//   BRIMLET_NOMINATIM_URL   text    a Nominatim-compatible place search and geocoding service;
//                                   default https://nominatim.openstreetmap.org
//   BRIMLET_OSRM_URL        text    an OSRM-compatible routing service; default
//                                   https://router.project-osrm.org
//   BRIMLET_WEATHER_URL     text    an Open-Meteo-compatible weather service; default
//                                   https://api.open-meteo.com
//   BRIMLET_OSASCRIPT       text    the osascript-compatible program (a path or a name on PATH)
//                                   that runs scripts for mail, notes and messages; default
//                                   "osascript" on PATH
//   BRIMLET_SCRIPT_TIMEOUT  number  seconds one script run may take, above 0 and below 86400;
//                                   default 60
//   BRIMLET_CONSENT_TIMEOUT number  seconds a request waits for the user's answer on a consent
//                                   card, above 0 and below 120 (for tests, which shorten it);
//                                   default 120
//   BRIMLET_NOTES_DIR       path    folder holding the Notes database NoteStore.sqlite; default
//                                   ~/Library/Group Containers/group.com.apple.notes
//   BRIMLET_MESSAGES_DIR    path    folder holding the Messages database chat.db; default
//                                   ~/Library/Messages
//   BRIMLET_PRIVACY_DB      path    the privacy database the Full Disk Access check reads; default
//                                   /Library/Application Support/com.apple.TCC/TCC.db
//   BRIMLET_RUNTIME_URL     text    base address of the bridge runtime's release server
//                                   ("/brimlet/bin.zip" is appended); default set at build time
//   BRIMLET_RUNTIME_SHA256  text    expected SHA-256 of that archive; default set at build time
//   BRIMLET_TRAY_PANEL      text    "dark" or "light": the panel the tray icon is drawn for;
//                                   default none (the panel's colour around the icon, or the
//                                   system colour scheme)
// Read by the MPD client library itself, which Brimlet lets choose the server:
//   MPD_HOST, MPD_PORT              the MPD server that plays music; default localhost:6600
// Standard variables, read through value() (paths through path()):
//   HOME, XDG_CONFIG_HOME, XDG_DATA_HOME (absolute paths), XDG_DATA_DIRS, PATH, TZ, DISPLAY,
//   WAYLAND_DISPLAY, QT_QPA_PLATFORM
class EnvironmentSettings {
public:
    // --- Brimlet's own settings, with their defaults applied.
    static std::string calendarsFolder();
    static std::string remindersFolder();
    // The text of a fixed position when one is set and `isPosition` takes it.
    static std::optional<std::string> fixedLocation(bool (*isPosition)(const std::string& text));
    static std::string nominatimURL();
    static std::string osrmURL();
    static std::string weatherURL();
    static std::string scriptRunner();
    static std::chrono::milliseconds scriptTimeout();
    static std::chrono::milliseconds consentTimeout(std::chrono::milliseconds fallback);
    static std::string notesFolder();
    static std::string messagesFolder();
    static std::string privacyDatabase();
    static std::string runtimeURL();
    static std::string runtimeSHA256();
    // Empty when not set.
    static std::string trayPanel();

    // --- The rule, for any variable.
    // The value, or none when the variable is unset, empty or all blank.
    static std::optional<std::string> value(const char* name);
    // The value when it is an absolute path; none when not set or relative.
    static std::optional<std::string> path(const char* name);
    // The number when the whole value is one above `low` and below `high`.
    static std::optional<double> number(const char* name, double low, double high);
    // The value when `accepts` takes it; `expected` names what it should be
    // in the warning for a value it refuses.
    static std::optional<std::string> checked(const char* name, bool (*accepts)(const std::string& text),
                                              const char* expected);
};

}  // namespace brimlet
