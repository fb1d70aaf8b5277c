/*
 * Maps each feature case to its lower-case identifier and display name through one table. Lookups
 * by case index that table directly, while parsing a raw value scans it.
 */
#include "Services/BrimletFeature.h"

namespace brimlet {
namespace {

struct FeatureInfo {
    BrimletFeature feature;
    std::string_view rawValue;
    std::string_view displayName;
};

// Rows must follow the enum's declaration order, since info() indexes by the case's integer value:
// weather is 3, so it reads the fourth row.
constexpr FeatureInfo featureTable[] = {
    {BrimletFeature::reminders, "reminders", "Reminders"},
    {BrimletFeature::calendar, "calendar", "Calendar"},
    {BrimletFeature::music, "music", "Apple Music"},
    {BrimletFeature::weather, "weather", "Weather"},
    {BrimletFeature::notes, "notes", "Notes"},
    {BrimletFeature::mail, "mail", "Mail"},
    {BrimletFeature::maps, "maps", "Maps"},
    {BrimletFeature::messages, "messages", "Messages"},
};

const FeatureInfo& info(BrimletFeature feature) { return featureTable[static_cast<size_t>(feature)]; }

}  // namespace

const std::array<BrimletFeature, 8>& allBrimletFeatures() {
    static const std::array<BrimletFeature, 8> cases = {
        BrimletFeature::reminders, BrimletFeature::calendar, BrimletFeature::music, BrimletFeature::weather,
        BrimletFeature::notes,     BrimletFeature::mail,     BrimletFeature::maps,  BrimletFeature::messages,
    };
    return cases;
}

std::string_view rawValue(BrimletFeature feature) { return info(feature).rawValue; }

// Linear scan with an exact, case-sensitive match: "weather" gives weather, while "Weather" gives
// nullopt.
std::optional<BrimletFeature> brimletFeatureFromRawValue(std::string_view text) {
    for (const auto& entry : featureTable)
        if (entry.rawValue == text) return entry.feature;
    return std::nullopt;
}

std::string_view displayName(BrimletFeature feature) { return info(feature).displayName; }

}  // namespace brimlet
