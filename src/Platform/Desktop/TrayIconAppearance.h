#pragma once

#include <optional>

#include <QImage>
#include <QPalette>
#include <QRect>
#include <QString>

class QScreen;

namespace brimlet {

// Which of the two tray glyphs suits the panel the icon sits on: the dark
// glyph ("Menubar") on a light panel, the light one ("MenubarLight") on a
// dark panel. Qt does not tell a tray's colours, so the panel is read from
// the screen around the icon; where the screen cannot be read, the override
// in BRIMLET_TRAY_PANEL ("dark" or "light") or the system colour scheme
// decides.
class TrayIconAppearance {
public:
    enum class Panel { dark, light };

    // "dark" or "light" (any case); anything else is no override.
    static std::optional<Panel> fromOverride(const QString& value);
    // The panel's brightness from the pixels of `image` outside `icon` (both
    // in the image's coordinates), by their median; none when there are no
    // such pixels.
    static std::optional<Panel> fromSample(const QImage& image, const QRect& icon);
    static Panel fromPalette(const QPalette& palette);
    // The first answer of: the override, the sample, the palette.
    static Panel choose(std::optional<Panel> override, std::optional<Panel> sampled, const QPalette& palette);

    // The resource path of the glyph for `panel`.
    static QString iconResource(Panel panel);

    // Reads the screen around the tray icon at the global geometry `icon`
    // (device-independent, as Qt gives it); none where the platform cannot
    // grab the screen. The ring read is `sampleMargin` of the screen's own
    // pixels around the icon's window as the window system placed it (where
    // that window can be found), so that a panel hardly larger than the icon
    // is read alike at every scale factor.
    static std::optional<Panel> sampleScreen(const QRect& icon);

    // The icon's place in the screen's own (native) pixels: the window at
    // `icon` as the X server placed it, or else `icon` scaled by the screen's
    // factor.
    static QRect nativeIconGeometry(const QRect& icon, const QScreen& screen);

    static constexpr int sampleMargin = 2;
};

}  // namespace brimlet
