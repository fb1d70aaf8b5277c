/*
 * Turns stored statuses into the panel's flags. countsAsGranted names the one granting status per
 * service, and isRefusal marks every other decided status except restricted. read combines both
 * over one reading of the record, plus a fresh Full Disk Access probe.
 */
#include "Platform/Privacy/PermissionChecks.h"

#include "Platform/Privacy/AuthorizationStore.h"
#include "Platform/Privacy/FullDiskAccessProbe.h"

namespace brimlet {

bool PermissionChecks::countsAsGranted(AuthorizationService service, AuthorizationStatus status) {
    switch (service) {
    case AuthorizationService::calendars:
    // writeOnly is a partial grant: it does not count here, and isRefusal reports it.
    case AuthorizationService::reminders: return status == AuthorizationStatus::fullAccess;
    case AuthorizationService::location: return status == AuthorizationStatus::authorizedAlways;
    case AuthorizationService::mediaLibrary: return status == AuthorizationStatus::authorized;
    }
    return false;
}

bool PermissionChecks::isRefusal(AuthorizationService service, AuthorizationStatus status) {
    // Location at authorizedWhenInUse is a refusal. Restricted and notDetermined are neither
    // granted nor refused.
    return status != AuthorizationStatus::notDetermined && status != AuthorizationStatus::restricted &&
           !countsAsGranted(service, status);
}

PermissionFlags PermissionChecks::read(const AuthorizationStore& store, const std::string& privacyDatabasePath) {
    const auto statuses = store.statuses();
    auto granted = [&statuses](AuthorizationService service) {
        // at() cannot throw, because statuses() fills an entry for each of the four services.
        return countsAsGranted(service, statuses.at(service));
    };
    PermissionFlags flags;
    flags.reminderAuthorized = granted(AuthorizationService::reminders);
    flags.calendarAuthorized = granted(AuthorizationService::calendars);
    flags.locationAuthorized = granted(AuthorizationService::location);
    flags.musicAuthorized = granted(AuthorizationService::mediaLibrary);
    // The probe opens the database on every read, so a grant made while the program runs shows at
    // the next read.
    flags.fullDiskAccessGranted = FullDiskAccessProbe::hasFullDiskAccess(privacyDatabasePath);
    flags.musicRefused = isRefusal(AuthorizationService::mediaLibrary, statuses.at(AuthorizationService::mediaLibrary));
    flags.locationRefused = isRefusal(AuthorizationService::location, statuses.at(AuthorizationService::location));
    flags.reminderRefused = isRefusal(AuthorizationService::reminders, statuses.at(AuthorizationService::reminders));
    flags.calendarRefused = isRefusal(AuthorizationService::calendars, statuses.at(AuthorizationService::calendars));
    return flags;
}

}  // namespace brimlet
