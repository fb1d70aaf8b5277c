#pragma once

#include <string_view>

namespace brimlet {

// The kinds of personal data whose access the user grants.
enum class AuthorizationService { calendars, reminders, location, mediaLibrary };

// The key of the service in the permissions file: "calendars", "reminders",
// "location", "mediaLibrary".
std::string_view toString(AuthorizationService service);

}  // namespace brimlet
