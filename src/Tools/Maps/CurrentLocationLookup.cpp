/*
 * Gets the device's current fix and turns it into a JSON object of coordinates, accuracies,
 * altitude and a UTC timestamp. When asked, it adds the address found by reverse geocoding at that
 * point. A missing fix is an error, but a failed address lookup only adds an error entry to the
 * answer.
 */
#include "Tools/Maps/CurrentLocationLookup.h"

#include "Platform/Foundation/DecimalText.h"
#include "Platform/Foundation/DomainError.h"
#include "Platform/Logging/ComponentLogger.h"
#include "Platform/MapKit/Geocoder.h"
#include "Tools/Common/DateText.h"
#include "Tools/Maps/LocationFix.h"
#include "Tools/Maps/MapKitDictionaries.h"

namespace brimlet {
namespace {

std::string truthText(bool value) { return value ? "true" : "false"; }

JSONObject fixDictionary(const Location& fix) {
    // Floors the time to whole seconds, so fractions are dropped before the UTC text is made.
    auto seconds = std::chrono::floor<std::chrono::seconds>(fix.timestamp);
    return {{"latitude", fix.coordinate.latitude},
            {"longitude", fix.coordinate.longitude},
            {"accuracy", fix.horizontalAccuracy},
            {"altitude", fix.altitude},
            {"altitude_accuracy", fix.verticalAccuracy},
            {"timestamp", DateText::utc(std::chrono::sys_seconds(seconds))}};
}

}  // namespace

JSONObject CurrentLocationLookup::getCurrentLocation(bool includeAddress) const {
    const ComponentLogger& logger = ComponentLogger::shared<"MapKitTools">();
    logger.info("📍 getCurrentLocation called, includeAddress: " + truthText(includeAddress));
    // Built once and shared by every call.
    static const LocationFix::Texts texts{"📍", "MapKitTools getCurrentLocationInternal started",
                                          "Calling requestMapKitLocation()..."};
    auto fix = LocationFix::current(manager_, logger, texts);
    if (!fix) throw DomainError("MapKitTools", -1, "Unable to get current location");
    // The user's own position: debug only.
    logger.debug("📍 Got location: (" + DecimalText::shortest(fix->coordinate.latitude) + ", " +
                 DecimalText::shortest(fix->coordinate.longitude) + ") with accuracy " +
                 DecimalText::shortest(fix->horizontalAccuracy) + "m");
    JSONObject answer = fixDictionary(*fix);
    // The address step runs only after a fix is in. Geocoding failures are caught inside it rather
    // than failing the call.
    if (includeAddress) addAddress(answer, fix->coordinate.latitude, fix->coordinate.longitude);
    logger.info("✅ Location request completed successfully");
    return answer;
}

void CurrentLocationLookup::addAddress(JSONObject& answer, double latitude, double longitude) const {
    const ComponentLogger& logger = ComponentLogger::shared<"MapKitTools">();
    logger.info("🏠 Starting reverse geocoding...");
    try {
        std::vector<Placemark> placemarks = geocoder_.reverseGeocodeLocation({latitude, longitude});
        // Only the first placemark is used; with none, the answer gets neither address nor
        // address_error.
        if (placemarks.empty()) {
            logger.warning("⚠️ No placemark found in reverse geocoding");
            return;
        }
        logger.info("🏠 Reverse geocoding successful");
        answer["address"] = MapKitDictionaries::placemarkDictionary(placemarks.front());
    } catch (const std::exception& error) {
        std::string description = localizedDescription(error);
        logger.error("❌ Reverse geocoding failed: " + description);
        answer["address_error"] = "Failed to get address: " + description;
    }
}

}  // namespace brimlet
