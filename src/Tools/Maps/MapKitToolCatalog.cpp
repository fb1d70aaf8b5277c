/*
 * Declares the maps tools' argument schemas and their catalog rows. Each schema function builds an
 * object schema from ToolSchema properties plus the list of required names. Each row pairs a tool
 * name with its description, its schema function, the MapKitTools member that runs it, and the log
 * and error texts used around it. The rows are a constexpr array with internal linkage, so rows()
 * returns static data that exists for the whole run.
 */
#include "Tools/Maps/MapKitToolCatalog.h"

#include "Tools/Common/ToolSchema.h"
#include "Tools/Maps/MapKitTools.h"

namespace brimlet {
namespace {

using S = ToolSchema;

// Only query is required. The defaults and cap named in the descriptions are applied in
// executeLocationSearch: limit is held by locationSearchLimit (1 to 50, fallback 10), and a region
// is built only when both region_lat and region_lng are numbers, with a radius of 10000 m when
// region_radius is absent.
JSONValue locationSearchSchema() {
    return S::object({S::property("query", "string",
                                  "Search query for locations (e.g., 'restaurants near Times Square', 'Apple Store', "
                                  "'hospitals in San Francisco')"),
                      S::property("region_lat", "number", "Optional: Latitude for search region center to bias results"),
                      S::property("region_lng", "number", "Optional: Longitude for search region center to bias results"),
                      S::property("region_radius", "number", "Optional: Search radius in meters (default: 10000m)"),
                      S::property("limit", "integer", "Maximum number of results to return (default: 10, max: 50)")},
                     {"query"});
}

// Only address is required; region is read as an optional string and handed to the geocoding
// lookup as read.
JSONValue geocodeAddressSchema() {
    return S::object({S::property("address", "string",
                                  "Street address or place name to geocode (e.g., '1 Apple Park Way, Cupertino, CA')"),
                      S::property("region", "string", "Optional: Country or region code to bias results (e.g., 'US', 'CN')")},
                     {"address"});
}

// Both coordinates are required. executeReverseGeocode checks the ranges in these descriptions,
// latitude first, before any geocoder call.
JSONValue reverseGeocodeSchema() {
    return S::object({S::property("latitude", "number", "Latitude coordinate (-90 to 90)"),
                      S::property("longitude", "number", "Longitude coordinate (-180 to 180)")},
                     {"latitude", "longitude"});
}

// transport_type is listed as three words, but the tool passes on whatever string arrives, and
// uses "automobile" only when the argument is absent.
JSONValue calculateRouteSchema() {
    return S::object({S::property("origin", "string", "Starting location (address or place name)"),
                      S::property("destination", "string", "Destination location (address or place name)"),
                      S::enumeration("transport_type", "string",
                                     "Transportation method: 'automobile' for driving, 'walking' for pedestrian, "
                                     "'transit' for public transport. Default is 'automobile'.",
                                     {"automobile", "walking", "transit"})},
                     {"origin", "destination"});
}

// All four coordinates are required. executeCalculateDistance refuses a latitude past ±90 but not
// a longitude past ±180, and treats any unit other than meters or miles, a missing one included,
// as kilometres.
JSONValue calculateDistanceSchema() {
    return S::object({S::property("lat1", "number", "Latitude of first point"),
                      S::property("lng1", "number", "Longitude of first point"),
                      S::property("lat2", "number", "Latitude of second point"),
                      S::property("lng2", "number", "Longitude of second point"),
                      S::enumeration("unit", "string",
                                     "Distance unit: 'meters', 'kilometers', or 'miles'. Default is 'kilometers'.",
                                     {"meters", "kilometers", "miles"})},
                     {"lat1", "lng1", "lat2", "lng2"});
}

// Nothing is required; when include_address is not read as a boolean, executeGetCurrentLocation
// includes the address.
JSONValue getCurrentLocationSchema() {
    return S::object({S::property("include_address", "boolean",
                                  "Whether to include reverse-geocoded address. Default is true.")});
}

// Latitude, longitude and category are all required, and the category text itself becomes the
// search query. Radius is clamped to 100 to 50000 m with 5000 by default, and limit is held by
// findNearbyLimit (1 to 30, fallback 10).
JSONValue findNearbySchema() {
    return S::object({S::property("latitude", "number", "Center latitude for search"),
                      S::property("longitude", "number", "Center longitude for search"),
                      S::property("category", "string",
                                  "Category of places to search for (e.g., 'restaurant', 'gas station', 'hospital', "
                                  "'school', 'atm')"),
                      S::property("radius", "number", "Search radius in meters (default: 5000m, max: 50000m)"),
                      S::property("limit", "integer", "Maximum number of results (default: 10, max: 30)")},
                     {"latitude", "longitude", "category"});
}

// The single required name goes straight to PlaceSearch::getLocationDetails.
JSONValue getLocationDetailsSchema() {
    return S::object({S::property("place_name", "string", "Name or address of the place to get details for")},
                     {"place_name"});
}

// Suggestions get a centre only when both region_lat and region_lng are numbers; either one alone
// is ignored.
JSONValue locationAutocompleteSchema() {
    return S::object({S::property("query", "string", "Partial address or place name to autocomplete"),
                      S::property("region_lat", "number", "Optional: Latitude to bias suggestions toward a region"),
                      S::property("region_lng", "number", "Optional: Longitude to bias suggestions toward a region")},
                     {"query"});
}

// One row per tool, in the order of "tools/list"; a new tool of the group is
// registered here and nowhere else.
constexpr ToolRow<MapKitTools> mapsTools[] = {
    {.name = "location_search",
     .description = "Search for locations, places, businesses, or points of interest using Apple Maps data",
     .inputSchema = locationSearchSchema,
     .body = &MapKitTools::executeLocationSearch,
     .emoji = "🗺️",
     .errorPrefix = "Error searching locations: ",
     .errorLogText = "❌ Location search error: ",
     .displayText = "Search for locations and points of interest"},
    {.name = "geocode_address",
     .description = "Convert a street address or place name into geographic coordinates (latitude/longitude)",
     .inputSchema = geocodeAddressSchema,
     .body = &MapKitTools::executeGeocodeAddress,
     .emoji = "🗺️",
     .errorPrefix = "Error geocoding address: ",
     .errorLogText = "❌ Geocode address error: ",
     .displayText = "Convert address to coordinates"},
    {.name = "reverse_geocode",
     .description = "Convert geographic coordinates (latitude/longitude) into a human-readable address",
     .inputSchema = reverseGeocodeSchema,
     .body = &MapKitTools::executeReverseGeocode,
     .emoji = "🗺️",
     .errorPrefix = "Error reverse geocoding: ",
     .errorLogText = "❌ Reverse geocode error: ",
     .displayText = "Convert coordinates to address"},
    {.name = "calculate_route",
     .description = "Calculate driving route, distance, and travel time between two locations",
     .inputSchema = calculateRouteSchema,
     .body = &MapKitTools::executeCalculateRoute,
     .emoji = "🗺️",
     .errorPrefix = "Error calculating route: ",
     .errorLogText = "❌ Calculate route error: ",
     .displayText = "Calculate route between two locations"},
    {.name = "calculate_distance",
     .description = "Calculate the straight-line (geodesic) distance between two geographic points",
     .inputSchema = calculateDistanceSchema,
     .body = &MapKitTools::executeCalculateDistance,
     .emoji = "🗺️",
     .errorPrefix = "Error calculating distance: ",
     .errorLogText = "❌ Calculate distance error: ",
     .displayText = "Calculate straight-line distance between points"},
    {.name = "get_current_location",
     .description = "Get the current device location coordinates and address (requires location permission)",
     .inputSchema = getCurrentLocationSchema,
     .body = &MapKitTools::executeGetCurrentLocation,
     .emoji = "🗺️",
     .errorPrefix = "Error getting current location: ",
     .errorLogText = "❌ Get current location error: ",
     .displayText = "Get current device location"},
    {.name = "find_nearby",
     .description = "Find nearby places of interest around a specific location",
     .inputSchema = findNearbySchema,
     .body = &MapKitTools::executeFindNearby,
     .emoji = "🗺️",
     .errorPrefix = "Error finding nearby places: ",
     .errorLogText = "❌ Find nearby error: ",
     .displayText = "Find nearby places of interest"},
    {.name = "location_details",
     .description = "Get detailed information about a specific location or place",
     .inputSchema = getLocationDetailsSchema,
     .body = &MapKitTools::executeLocationDetails,
     .emoji = "🗺️",
     .errorPrefix = "Error getting location details: ",
     .errorLogText = "❌ Location details error: ",
     .displayText = "Get detailed location information"},
    {.name = "location_autocomplete",
     .description = "Get autocomplete suggestions for partial address or place name input",
     .inputSchema = locationAutocompleteSchema,
     .body = &MapKitTools::executeLocationAutocomplete,
     .emoji = "🗺️",
     .errorPrefix = "Error getting autocomplete suggestions: ",
     .errorLogText = "❌ Location autocomplete error: ",
     .displayText = "Get address autocomplete suggestions"},
    {.name = "location_check_permissions",
     .description = "Check location services permissions and provide setup guidance",
     .inputSchema = S::noArguments,
     .body = &MapKitTools::executeCheckLocationPermissions,
     .emoji = "🗺️",
     .errorPrefix = "Error checking location permissions: ",
     .errorLogText = "❌ Location check permissions error: ",
     .displayText = "Check location permissions"},
};

}  // namespace

// The array converts to ToolRows on return. allTools and bodyFor both read this same array, so a
// row added here is listed and dispatched together, in array order.
ToolRows<MapKitTools> MapKitToolCatalog::rows() { return mapsTools; }

}  // namespace brimlet
