#pragma once

#include <set>
#include <span>
#include <string_view>

#include "Services/BrimletFeature.h"

namespace brimlet {

// One row of the display catalogue: a tool's name and its short description.
struct FeatureToolEntry {
    std::string_view name;
    std::string_view description;
};

// The display-only table of the tools each feature group offers, read from the
// tool groups' registrations (ToolCatalog::shownUnder). The counts the views
// show come from here, never from the server's tool list (which adds
// "server_info" and lists every calendar and reminder tool for either group).
namespace FeatureToolCatalog {

std::span<const FeatureToolEntry> tools(BrimletFeature feature);
long long toolCount(BrimletFeature feature);
long long toolCount(const std::set<BrimletFeature>& features);

}  // namespace FeatureToolCatalog

// The catalogue rows of `feature`, in list order.
inline std::span<const FeatureToolEntry> featureToolCatalog(BrimletFeature feature) {
    return FeatureToolCatalog::tools(feature);
}

}  // namespace brimlet
