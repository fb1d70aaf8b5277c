#pragma once

#include <QIcon>
#include <QPixmap>
#include <QString>

#include "Services/BrimletFeature.h"

namespace brimlet {

// The application icon behind a feature group, from the desktop's icon theme
// ("x-office-calendar", "mail-client", ...), standing for the system
// application's icon; and the icon rule of the feature views: that icon
// stretched into a size × size frame, or else the feature's symbol drawn in
// its colour at the same size.
namespace FeatureIcon {

// The icon theme names tried in order for the feature's application.
QStringList themeNames(BrimletFeature feature);
// The theme's icon, or a null icon when the theme has none.
QIcon systemAppIcon(BrimletFeature feature);
QPixmap pixmap(BrimletFeature feature, int size, qreal devicePixelRatio = 1.0);

}  // namespace FeatureIcon
}  // namespace brimlet
