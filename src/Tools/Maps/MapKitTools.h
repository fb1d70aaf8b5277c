#pragma once

#include <string_view>
#include <vector>

#include "Platform/MCP/Tool.h"
#include "Tools/Common/ToolBody.h"
#include "Tools/Maps/MapKitServices.h"

namespace brimlet {

// The maps tool group: ten tools that search places, geocode, plan routes,
// measure distances and report the device's location and its permission. A
// plain value holding its services; copies share them. Bodies answer every
// failure as a text with the error flag set and keep no state between calls.
class MapKitTools {
public:
    // The services the environment configures.
    MapKitTools();
    explicit MapKitTools(MapKitServices services);

    static const std::vector<Tool>& allTools();
    // The body of one of the group's tools, bound to this value; empty for a
    // name that is not the group's.
    ToolBody bodyFor(std::string_view toolName) const;

    ToolResult executeLocationSearch(const ToolArguments& arguments) const;
    ToolResult executeGeocodeAddress(const ToolArguments& arguments) const;
    ToolResult executeReverseGeocode(const ToolArguments& arguments) const;
    ToolResult executeCalculateRoute(const ToolArguments& arguments) const;
    ToolResult executeCalculateDistance(const ToolArguments& arguments) const;
    ToolResult executeGetCurrentLocation(const ToolArguments& arguments) const;
    ToolResult executeFindNearby(const ToolArguments& arguments) const;
    ToolResult executeLocationDetails(const ToolArguments& arguments) const;
    ToolResult executeLocationAutocomplete(const ToolArguments& arguments) const;
    ToolResult executeCheckLocationPermissions() const;

private:
    MapKitServices services_;
};

}  // namespace brimlet
