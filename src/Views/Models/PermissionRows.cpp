/*
 * Turns PermissionFlags into the data the permissions UI draws: the button label, the
 * status-popover rows and the request-popover rows. The private helpers build single rows, and the
 * public functions put them in a fixed order: Reminders, Calendar, Music, Location, then Full Disk
 * Access. A stored refusal changes a row only while the permission is not authorized. In the
 * status rows only Music and Location show it; in the request rows all four of the first rows do.
 */
#include "Views/Models/PermissionRows.h"

namespace brimlet {
namespace {

// Builds a status-popover row. When the permission is granted, the row says "Granted" with a check
// shield and the primary tint. Otherwise it uses the caller's text and symbol with the secondary
// tint. The full-disk flag always starts false; statusRows sets it afterwards.
PermissionRows::StatusRow statusRow(std::string symbol, std::string title, bool granted, std::string notGrantedText,
                                    std::string notGrantedSymbol) {
    return {.symbol = std::move(symbol),
            .title = std::move(title),
            .granted = granted,
            .statusText = granted ? "Granted" : std::move(notGrantedText),
            .statusSymbol = granted ? "checkmark.shield.fill" : std::move(notGrantedSymbol),
            .statusTint = granted ? PermissionRows::Tint::primary : PermissionRows::Tint::secondary,
            .opensFullDiskAccessPanel = false};
}

// A permission the user refused: it reads as not granted, and the user's
// Request asks about it again.
constexpr const char* refusedText = "Not Granted";
// These refusal constants are shared by the status and request builders, so both popovers show a
// refusal the same way.
constexpr const char* refusedSymbol = "xmark.shield.fill";
constexpr const char* refusedSubtitle = "Not allowed: Request asks again";

// This variant is for permissions that are not required. Granted, or not refused, gives the plain
// row with "When Needed" as its fallback. Refused and not granted gives the refused text and
// symbol, and records which service the row's Request asks about again.
PermissionRows::StatusRow optionalStatusRow(std::string symbol, std::string title, bool granted, bool refused,
                                            AuthorizationService service) {
    if (granted || !refused) return statusRow(std::move(symbol), std::move(title), granted, "When Needed", "info.circle.fill");
    auto row = statusRow(std::move(symbol), std::move(title), false, refusedText, refusedSymbol);
    row.asksAgain = service;
    return row;
}

// Replaces only the subtitle, status text and symbol. The tints, required flag and granted flag
// stay as permissionStatusRow set them.
PermissionRows::RequestRow refusedRequestRow(PermissionRows::RequestRow row) {
    row.subtitle = refusedSubtitle;
    row.statusText = refusedText;
    row.statusSymbol = refusedSymbol;
    return row;
}

}  // namespace

// The fully granted label reports status and has a trailing check symbol. Any other combination
// gives the Request label with no trailing symbol.
PermissionRows::ButtonLabel PermissionRows::buttonLabel(const PermissionFlags& flags) {
    if (flags.fullyGranted())
        return {true, "lock.open", "Authorization", "Granted", "checkmark.shield.fill"};
    return {false, "lock", "Authorization", "Request", std::nullopt};
}

std::vector<PermissionRows::StatusRow> PermissionRows::statusRows(const PermissionFlags& flags) {
    std::vector<StatusRow> rows{
        statusRow("checklist.rtl", "Reminders", flags.reminderAuthorized, "Not Granted", "xmark.shield.fill"),
        statusRow("calendar", "Calendar", flags.calendarAuthorized, "Not Granted", "xmark.shield.fill"),
        optionalStatusRow("music.note", "Apple Music", flags.musicAuthorized, flags.musicRefused,
                          AuthorizationService::mediaLibrary),
        optionalStatusRow("location.fill", "Location", flags.locationAuthorized, flags.locationRefused,
                          AuthorizationService::location),
        statusRow("internaldrive", "Full Disk Access", flags.fullDiskAccessGranted, "Optional", "info.circle.fill"),
    };
    // Relies on Full Disk Access being the last row. While it is not granted, pressing that row
    // opens the help panel.
    rows.back().opensFullDiskAccessPanel = !flags.fullDiskAccessGranted;
    return rows;
}

// Status text: granted gives "Granted", missing and required gives "Required", otherwise
// "Optional". The text tint is primary only when the permission is granted and not required, so a
// granted Reminders row has secondary text. The row is tinted orange only when a required
// permission is missing.
PermissionRows::RequestRow PermissionRows::permissionStatusRow(const std::string& icon, bool granted, bool required,
                                                              const std::string& title,
                                                              std::optional<std::string> subtitle) {
    RequestRow row{.symbol = icon,
                   .title = title,
                   .subtitle = std::move(subtitle),
                   .granted = granted,
                   .required = required,
                   .statusText = granted ? "Granted" : (required ? "Required" : "Optional"),
                   .statusTextTint = (granted && !required) ? Tint::primary : Tint::secondary,
                   .statusSymbol = granted ? "checkmark.shield.fill"
                                           : (required ? "exclamationmark.shield.fill" : "info.circle.fill"),
                   .rowTint = granted ? Tint::primary : (required ? Tint::orange : Tint::secondary),
                   .isFullDiskAccessButton = false};
    return row;
}

std::vector<PermissionRows::RequestRow> PermissionRows::requestRows(const PermissionFlags& flags) {
    // Indices 0 to 3 below depend on this order. Music's subtitle appears only while it is not
    // granted; Location's subtitle is always set.
    std::vector<RequestRow> rows{
        permissionStatusRow("checklist.rtl", flags.reminderAuthorized, true, "Reminders", std::nullopt),
        permissionStatusRow("calendar", flags.calendarAuthorized, true, "Calendar", std::nullopt),
        permissionStatusRow("music.note", flags.musicAuthorized, false, "Apple Music",
                            flags.musicAuthorized ? std::nullopt : std::optional<std::string>("Requested on first use")),
        permissionStatusRow("location.fill", flags.locationAuthorized, false, "Location", "Requested when needed"),
    };
    // Each override applies only when the permission is not authorized, so a refusal flag left set
    // alongside a grant still shows as granted.
    if (!flags.reminderAuthorized && flags.reminderRefused) rows[0] = refusedRequestRow(rows[0]);
    if (!flags.calendarAuthorized && flags.calendarRefused) rows[1] = refusedRequestRow(rows[1]);
    if (!flags.musicAuthorized && flags.musicRefused) rows[2] = refusedRequestRow(rows[2]);
    if (!flags.locationAuthorized && flags.locationRefused) rows[3] = refusedRequestRow(rows[3]);
    if (flags.fullDiskAccessGranted) {
        rows.push_back(permissionStatusRow("internaldrive", true, false, "Full Disk Access", std::nullopt));
    } else {
        // Without Full Disk Access the last row becomes the blue "Tap to configure" button instead
        // of a plain optional row.
        rows.push_back({.symbol = "internaldrive",
                        .title = "Full Disk Access",
                        .subtitle = "Tap to configure",
                        .granted = false,
                        .required = false,
                        .statusText = "Optional",
                        .statusTextTint = Tint::secondary,
                        .statusSymbol = "info.circle.fill",
                        .rowTint = Tint::blue,
                        .isFullDiskAccessButton = true});
    }
    return rows;
}

// The lines are built once and returned by reference for the life of the program.
const std::vector<std::string>& PermissionRows::otherPermissionLines() {
    static const std::vector<std::string> lines{
        "• Music: Uses system Media & Apple Music permission",
        "• Notes & Messages: Granted via Apple Events",
        "• Mail & Maps: No special permissions required",
        "• Weather: Uses Location permission",
    };
    return lines;
}

}  // namespace brimlet
