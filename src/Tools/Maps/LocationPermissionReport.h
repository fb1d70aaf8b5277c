#pragma once

#include "Platform/JSON/JSONValue.h"

namespace brimlet {

class LocationManager;

// What "location_check_permissions" reports: whether location services are
// on, the permission's status, and advice for the user.
class LocationPermissionReport {
public:
    static JSONObject make(const LocationManager& manager);
};

}  // namespace brimlet
