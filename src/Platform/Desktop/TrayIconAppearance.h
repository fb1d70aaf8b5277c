#pragma once

#include <optional>

#include <QImage>
#include <QPalette>
#include <QRect>
#include <QString>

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

    // Reads the screen around the tray icon's global geometry `icon`; none
    // where the platform cannot grab the screen.
    static std::optional<Panel> sampleScreen(const QRect& icon);

    static constexpr int sampleMargin = 2;
};

}  // namespace brimlet
