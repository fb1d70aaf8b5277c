#include "Platform/Desktop/TrayIconAppearance.h"

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <vector>

#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QWindow>
#include <xcb/xcb.h>

#include "Platform/Desktop/X11Display.h"

namespace brimlet {
namespace {

// Relative luminance of sRGB values, without the gamma step: enough to tell
// a dark panel from a light one.
double luminance(QRgb pixel) { return 0.2126 * qRed(pixel) + 0.7152 * qGreen(pixel) + 0.0722 * qBlue(pixel); }

// The window's place on the X server's root window, in its own pixels.
std::optional<QRect> placedOnRoot(xcb_connection_t* connection, xcb_window_t window) {
    using Geometry = std::unique_ptr<xcb_get_geometry_reply_t, decltype(&std::free)>;
    using Translation = std::unique_ptr<xcb_translate_coordinates_reply_t, decltype(&std::free)>;
    const Geometry geometry(xcb_get_geometry_reply(connection, xcb_get_geometry(connection, window), nullptr),
                            &std::free);
    if (!geometry) return std::nullopt;
    const Translation origin(
        xcb_translate_coordinates_reply(connection,
                                        xcb_translate_coordinates(connection, window, geometry->root, 0, 0), nullptr),
        &std::free);
    if (!origin) return std::nullopt;
    return QRect(origin->dst_x, origin->dst_y, geometry->width, geometry->height);
}

// The tray icon's own window, the window Qt placed at `icon`, as the X
// server placed it; none off X11 or when no window lies there. Embedded in
// the tray, that window has a parent Qt does not know, so it is no top-level
// window of Qt's.
std::optional<QRect> placedWindowAt(const QRect& icon) {
    xcb_connection_t* connection = X11Display::connection();
    if (connection == nullptr) return std::nullopt;
    for (QWindow* window : QGuiApplication::allWindows()) {
        if (!window->isVisible() || window->handle() == nullptr) continue;
        if (QRect(window->mapToGlobal(QPoint(0, 0)), window->size()) != icon) continue;
        return placedOnRoot(connection, static_cast<xcb_window_t>(window->winId()));
    }
    return std::nullopt;
}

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

QRect TrayIconAppearance::nativeIconGeometry(const QRect& icon, const QScreen& screen) {
    if (const auto placed = placedWindowAt(icon)) return *placed;
    // Qt keeps each screen's origin as it is and scales the rest.
    const QPoint origin = screen.geometry().topLeft();
    const qreal factor = screen.devicePixelRatio();
    return {origin + (icon.topLeft() - origin) * factor, icon.size() * factor};
}

std::optional<TrayIconAppearance::Panel> TrayIconAppearance::sampleScreen(const QRect& icon) {
    if (!icon.isValid() || icon.isEmpty()) return std::nullopt;
    QScreen* screen = QGuiApplication::screenAt(icon.center());
    if (screen == nullptr) return std::nullopt;
    // The whole screen, then the piece: grabbing a small region of the root
    // window at the screen's edge comes back empty on some X servers. The
    // grab holds the screen's own pixels; nothing is scaled, so no rounding
    // moves the ring onto the icon or off the panel.
    const QPixmap grabbed = screen->grabWindow(0);
    if (grabbed.isNull()) return std::nullopt;
    const QImage whole = grabbed.toImage();
    const QRect nativeScreen(screen->geometry().topLeft(), whole.size());
    const QRect nativeIcon = nativeIconGeometry(icon, *screen);
    const QRect around =
        nativeIcon.adjusted(-sampleMargin, -sampleMargin, sampleMargin, sampleMargin).intersected(nativeScreen);
    if (around.isEmpty()) return std::nullopt;
    const QImage image = whole.copy(around.translated(-nativeScreen.topLeft()));
    return fromSample(image, nativeIcon.translated(-around.topLeft()));
}

}  // namespace brimlet
