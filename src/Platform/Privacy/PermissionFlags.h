#pragma once

namespace brimlet {

// The five permissions the options panel reports, as read at one moment.
struct PermissionFlags {
    bool reminderAuthorized = false;
    bool calendarAuthorized = false;
    bool locationAuthorized = false;
    bool musicAuthorized = false;
    bool fullDiskAccessGranted = false;
    // Stored refusals, which the user's own Request or Grant asks about again.
    bool musicRefused = false;
    bool locationRefused = false;
    bool reminderRefused = false;
    bool calendarRefused = false;

    // Calendars and reminders are required; the rest are optional.
    bool fullyGranted() const { return calendarAuthorized && reminderAuthorized; }

    bool operator==(const PermissionFlags&) const = default;
};

}  // namespace brimlet
