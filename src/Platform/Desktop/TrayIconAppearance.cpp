#include "Platform/Desktop/TrayIconAppearance.h"

#include <algorithm>
#include <vector>

#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>

namespace brimlet {
namespace {

// Relative luminance of sRGB values, without the gamma step: enough to tell
// a dark panel from a light one.
double luminance(QRgb pixel) { return 0.2126 * qRed(pixel) + 0.7152 * qGreen(pixel) + 0.0722 * qBlue(pixel); }

}  // namespace

std::optional<TrayIconAppearance::Panel> TrayIconAppearance::fromOverride(const QString& value) {
    const QString word = value.trimmed().toLower();
    if (word == QStringLiteral("dark")) return Panel::dark;
    if (word == QStringLiteral("light")) return Panel::light;
    return std::nullopt;
}

std::optional<TrayIconAppearance::Panel> TrayIconAppearance::fromSample(const QImage& image, const QRect& icon) {
    if (image.isNull()) return std::nullopt;
    const QImage pixels = image.convertToFormat(QImage::Format_RGB32);
    std::vector<double> values;
    for (int y = 0; y < pixels.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(pixels.constScanLine(y));
        for (int x = 0; x < pixels.width(); ++x)
            if (!icon.contains(x, y)) values.push_back(luminance(line[x]));
    }
    if (values.empty()) return std::nullopt;
    // The median: a sliver of desktop beyond the panel's edge does not decide.
    const auto middle = values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2);
    std::nth_element(values.begin(), middle, values.end());
    return *middle < 128 ? Panel::dark : Panel::light;
}

TrayIconAppearance::Panel TrayIconAppearance::fromPalette(const QPalette& palette) {
    return palette.color(QPalette::Window).lightness() < 128 ? Panel::dark : Panel::light;
}

TrayIconAppearance::Panel TrayIconAppearance::choose(std::optional<Panel> override, std::optional<Panel> sampled,
                                                     const QPalette& palette) {
    if (override) return *override;
    if (sampled) return *sampled;
    return fromPalette(palette);
}

QString TrayIconAppearance::iconResource(Panel panel) {
    return panel == Panel::dark ? QStringLiteral(":/shell/MenubarLight.svg") : QStringLiteral(":/shell/Menubar.svg");
}

std::optional<TrayIconAppearance::Panel> TrayIconAppearance::sampleScreen(const QRect& icon) {
    if (!icon.isValid() || icon.isEmpty()) return std::nullopt;
    QScreen* screen = QGuiApplication::screenAt(icon.center());
    if (screen == nullptr) return std::nullopt;
    const QRect around = icon.adjusted(-sampleMargin, -sampleMargin, sampleMargin, sampleMargin)
                             .intersected(screen->geometry());
    // The whole screen, then the piece: grabbing a small region of the root
    // window at the screen's edge comes back empty on some X servers.
    const QPixmap grabbed = screen->grabWindow(0);
    if (grabbed.isNull()) return std::nullopt;
    const QImage whole = grabbed.toImage().scaled(screen->geometry().size());
    const QImage image = whole.copy(around.translated(-screen->geometry().topLeft()));
    return fromSample(image, icon.translated(-around.topLeft()));
}

}  // namespace brimlet
