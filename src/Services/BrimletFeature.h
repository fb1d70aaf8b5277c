#pragma once

#include <array>
#include <optional>
#include <string_view>

namespace brimlet {

// The eight feature groups, in their fixed order.
enum class BrimletFeature { reminders, calendar, music, weather, notes, mail, maps, messages };

// Every case, in declaration order.
const std::array<BrimletFeature, 8>& allBrimletFeatures();
// The lower-case identifier ("reminders", ...).
std::string_view rawValue(BrimletFeature feature);
// The case whose raw value is exactly `text`.
std::optional<BrimletFeature> brimletFeatureFromRawValue(std::string_view text);
// "Reminders", "Calendar", "Apple Music", "Weather", "Notes", "Mail", "Maps", "Messages".
std::string_view displayName(BrimletFeature feature);

}  // namespace brimlet
