/*
 * Finds an icon for each feature. themeNames lists desktop icon theme names per feature, and
 * systemAppIcon takes the first one the current theme has. pixmap renders that icon at device
 * resolution, or falls back to the feature's symbol in its own colour.
 */
#include "Views/Controls/FeatureIcon.h"

#include "Views/Controls/SymbolImage.h"
#include "Views/Models/FeaturePresentation.h"

namespace brimlet::FeatureIcon {

QStringList themeNames(BrimletFeature feature) {
    switch (feature) {
    case BrimletFeature::reminders:
        return {"org.gnome.Todo", "task-due", "view-task"};
    case BrimletFeature::calendar:
        return {"x-office-calendar", "org.gnome.Calendar", "office-calendar"};
    case BrimletFeature::music:
        return {"multimedia-audio-player", "audio-x-generic"};
    case BrimletFeature::weather:
        return {"org.gnome.Weather", "weather-few-clouds"};
    case BrimletFeature::notes:
        return {"accessories-text-editor", "text-editor"};
    case BrimletFeature::mail:
        return {"mail-client", "internet-mail", "evolution"};
    case BrimletFeature::maps:
        return {"org.gnome.Maps", "maps"};
    case BrimletFeature::messages:
        return {"internet-group-chat", "chat", "mail-message-new"};
    }
    // Reached only for a value outside the listed cases; the empty list then makes systemAppIcon
    // return a null icon.
    return {};
}

QIcon systemAppIcon(BrimletFeature feature) {
    for (const QString& name : themeNames(feature)) {
        // Order decides: an earlier name wins even when later names also exist in the theme.
        if (QIcon::hasThemeIcon(name)) return QIcon::fromTheme(name);
    }
    return QIcon();
}

QPixmap pixmap(BrimletFeature feature, int size, qreal devicePixelRatio) {
    const QIcon icon = systemAppIcon(feature);
    if (!icon.isNull()) {
        // Example: size 16 at ratio 1.5 gives 24 device pixels.
        const int devicePixels = qRound(size * devicePixelRatio);
        // scaled forces an exact devicePixels square, stretching whatever size the theme returned.
        QPixmap image = icon.pixmap(QSize(devicePixels, devicePixels))
                            .scaled(devicePixels, devicePixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        // With the ratio set, the pixmap lays out at `size` logical points again.
        image.setDevicePixelRatio(devicePixelRatio);
        return image;
    }
    return SymbolImage::pixmap(FeaturePresentation::iconName(feature), size,
                               FeaturePresentation::iconColor(feature), devicePixelRatio);
}

}  // namespace brimlet::FeatureIcon
