#pragma once

namespace brimlet {

// The five permissions the options panel reports, as read at one moment.
struct PermissionFlags {
    bool reminderAuthorized = false;
    bool calendarAuthorized = false;
    bool locationAuthorized = false;
    bool musicAuthorized = false;
    bool fullDiskAccessGranted = false;

    // Calendars and reminders are required; the rest are optional.
    bool fullyGranted() const { return calendarAuthorized && reminderAuthorized; }

    bool operator==(const PermissionFlags&) const = default;
};

}  // namespace brimlet
