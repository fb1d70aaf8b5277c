#pragma once

#include <string>

#include "Platform/Privacy/AuthorizationService.h"
#include "Platform/Privacy/AuthorizationStatus.h"
#include "Platform/Privacy/PermissionFlags.h"

namespace brimlet {

class AuthorizationStore;

// Reads the permissions afresh each time, the permission record once; nothing is cached. Calendars and
// reminders count only at full access, location only when authorized always,
// the media library when authorized, Full Disk Access when the probe of
// `privacyDatabasePath` yields a row.
class PermissionChecks {
public:
    static bool countsAsGranted(AuthorizationService service, AuthorizationStatus status);
    // A stored answer that keeps the service out of reach and that the user
    // can take back: anything decided but not granted, short of a restriction.
    static bool isRefusal(AuthorizationService service, AuthorizationStatus status);
    static PermissionFlags read(const AuthorizationStore& store, const std::string& privacyDatabasePath);
};

}  // namespace brimlet
