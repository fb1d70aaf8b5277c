#pragma once

#include <set>
#include <vector>

#include <QColor>
#include <QString>

#include "Services/BrimletFeature.h"

namespace brimlet {

// How the views present a feature group: its one-line description, its
// symbol and the symbol's colour (drawn when the group's application icon is
// not available), and the features in display-name order.
namespace FeaturePresentation {

QString displayName(BrimletFeature feature);
QString featureDescription(BrimletFeature feature);
QString iconName(BrimletFeature feature);
QColor iconColor(BrimletFeature feature);

// The features sorted ascending by display name.
std::vector<BrimletFeature> sortedByDisplayName(const std::set<BrimletFeature>& features);

}  // namespace FeaturePresentation
}  // namespace brimlet
