#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace brimlet {

// The platform's own status words. Calendars and reminders use notDetermined,
// restricted, denied, fullAccess and writeOnly; location uses notDetermined,
// restricted, denied, authorizedAlways and authorizedWhenInUse; the media
// library uses notDetermined, restricted, denied and authorized.
enum class AuthorizationStatus {
    notDetermined,
    restricted,
    denied,
    fullAccess,
    writeOnly,
    authorizedAlways,
    authorizedWhenInUse,
    authorized,
};

std::string_view toString(AuthorizationStatus status);
std::optional<AuthorizationStatus> authorizationStatusFromString(std::string_view text);

}  // namespace brimlet
