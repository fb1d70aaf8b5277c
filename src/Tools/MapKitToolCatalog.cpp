/*
 * Builds the schemas of the ten maps tools and lists them in a fixed order. Each schema is a name,
 * a description and an object of typed properties with the names a caller must supply. Coordinates
 * are typed as plain numbers; their ranges, defaults and limits are written only into the
 * descriptions.
 */
#include "Tools/MapKitToolCatalog.h"

#include "Tools/ToolSchema.h"

namespace brimlet {
namespace {

using S = ToolSchema;

// Only query is required. The region centre, radius and limit are optional hints, and the schema
// does not require region_lat and region_lng together.
Tool locationSearchDescription() {
    return {"location_search", "Search for locations, places, businesses, or points of interest using Apple Maps data",
            S::object({S::property("query", "string",
                                   "Search query for locations (e.g., 'restaurants near Times Square', 'Apple Store', "
                                   "'hospitals in San Francisco')"),
                       S::property("region_lat", "number", "Optional: Latitude for search region center to bias results"),
                       S::property("region_lng", "number", "Optional: Longitude for search region center to bias results"),
                       S::property("region_radius", "number", "Optional: Search radius in meters (default: 10000m)"),
                       S::property("limit", "integer", "Maximum number of results to return (default: 10, max: 50)")},
                      {"query"})};
}

// address is required; region is an optional text code.
Tool geocodeAddressDescription() {
    return {"geocode_address", "Convert a street address or place name into geographic coordinates (latitude/longitude)",
            S::object({S::property("address", "string",
                                   "Street address or place name to geocode (e.g., '1 Apple Park Way, Cupertino, CA')"),
                       S::property("region", "string", "Optional: Country or region code to bias results (e.g., 'US', 'CN')")},
                      {"address"})};
}

// Both coordinates are required. The -90..90 and -180..180 ranges appear only as description text.
Tool reverseGeocodeDescription() {
    return {"reverse_geocode", "Convert geographic coordinates (latitude/longitude) into a human-readable address",
            S::object({S::property("latitude", "number", "Latitude coordinate (-90 to 90)"),
                       S::property("longitude", "number", "Longitude coordinate (-180 to 180)")},
                      {"latitude", "longitude"})};
}

// origin and destination are texts, addresses or place names, not coordinates. transport_type is
// an optional choice of three.
Tool calculateRouteDescription() {
    return {"calculate_route", "Calculate driving route, distance, and travel time between two locations",
            S::object({S::property("origin", "string", "Starting location (address or place name)"),
                       S::property("destination", "string", "Destination location (address or place name)"),
                       S::enumeration("transport_type", "string",
                                      "Transportation method: 'automobile' for driving, 'walking' for pedestrian, "
                                      "'transit' for public transport. Default is 'automobile'.",
                                      {"automobile", "walking", "transit"})},
                      {"origin", "destination"})};
}

// All four coordinates are required; unit is an optional choice whose stated default is
// kilometers.
Tool calculateDistanceDescription() {
    return {"calculate_distance", "Calculate the straight-line (geodesic) distance between two geographic points",
            S::object({S::property("lat1", "number", "Latitude of first point"),
                       S::property("lng1", "number", "Longitude of first point"),
                       S::property("lat2", "number", "Latitude of second point"),
                       S::property("lng2", "number", "Longitude of second point"),
                       S::enumeration("unit", "string",
                                      "Distance unit: 'meters', 'kilometers', or 'miles'. Default is 'kilometers'.",
                                      {"meters", "kilometers", "miles"})},
                      {"lat1", "lng1", "lat2", "lng2"})};
}

// The one argument is optional; the description states a default of true.
Tool getCurrentLocationDescription() {
    return {"get_current_location", "Get the current device location coordinates and address (requires location permission)",
            S::object({S::property("include_address", "boolean",
                                   "Whether to include reverse-geocoded address. Default is true.")})};
}

// latitude, longitude and category are required. radius and limit are optional, with defaults and
// maxima given only as text.
Tool findNearbyDescription() {
    return {"find_nearby", "Find nearby places of interest around a specific location",
            S::object({S::property("latitude", "number", "Center latitude for search"),
                       S::property("longitude", "number", "Center longitude for search"),
                       S::property("category", "string",
                                   "Category of places to search for (e.g., 'restaurant', 'gas station', 'hospital', "
                                   "'school', 'atm')"),
                       S::property("radius", "number", "Search radius in meters (default: 5000m, max: 50000m)"),
                       S::property("limit", "integer", "Maximum number of results (default: 10, max: 30)")},
                      {"latitude", "longitude", "category"})};
}

// A single required name or address.
Tool getLocationDetailsDescription() {
    return {"location_details", "Get detailed information about a specific location or place",
            S::object({S::property("place_name", "string", "Name or address of the place to get details for")},
                      {"place_name"})};
}

// Unlike location_search, only a region centre is offered here, with no radius or limit.
Tool locationAutocompleteDescription() {
    return {"location_autocomplete", "Get autocomplete suggestions for partial address or place name input",
            S::object({S::property("query", "string", "Partial address or place name to autocomplete"),
                       S::property("region_lat", "number", "Optional: Latitude to bias suggestions toward a region"),
                       S::property("region_lng", "number", "Optional: Longitude to bias suggestions toward a region")},
                      {"query"})};
}

// Takes no arguments.
Tool checkLocationPermissionsDescription() {
    return {"location_check_permissions", "Check location services permissions and provide setup guidance", S::object({})};
}

}  // namespace

// The order here is the order in which the ten tools are listed.
std::vector<Tool> MapKitToolCatalog::make() {
    return {locationSearchDescription(),     geocodeAddressDescription(),     reverseGeocodeDescription(),
            calculateRouteDescription(),     calculateDistanceDescription(),  getCurrentLocationDescription(),
            findNearbyDescription(),         getLocationDetailsDescription(), locationAutocompleteDescription(),
            checkLocationPermissionsDescription()};
}

}  // namespace brimlet
