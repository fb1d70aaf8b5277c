/*
 * Paints the onboarding logo in a 136 px square. The icon is loaded once in the constructor.
 * paintEvent either draws a layered shadow under the artwork's tile and then the icon clipped to
 * the rounded frame, or draws the fallback symbol, and then adds the badge when asked.
 */
#include "Views/Onboarding/OnboardingLogo.h"

#include <QIcon>
#include <QPainter>
#include <QPainterPath>

#include "Platform/Desktop/ShellResources.h"
#include "Views/Controls/SymbolImage.h"
#include "Views/Style/SystemColors.h"

namespace brimlet {
namespace {

// Where the icon's artwork lies in its 128 square: a rounded tile inset 8
// with corner radius 26. The shadow follows the tile, not the square, or it
// shows as a grey plate around the artwork.
constexpr double artworkInset = 8.0 / 128.0;
constexpr double artworkCornerRadius = 26.0 / 128.0;
constexpr int shadowLayers = 4;

QIcon applicationIconImage() {
    // Loads the shell resources before the ":/shell" path is looked up.
    ShellResources::ensureLoaded();
    return QIcon(QStringLiteral(":/shell/AppIcon.svg"));
}

}  // namespace

OnboardingLogo::OnboardingLogo(double cornerRadius, bool badge, QWidget* parent)
    : QWidget(parent), cornerRadius_(cornerRadius), badge_(badge), icon_(applicationIconImage()) {
    // A 136 px square leaves room around the 128 frame for the shadow: 4 px on each side, 2 above
    // and 6 below.
    setFixedSize(136, 136);
}

void OnboardingLogo::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The (4, 2) offset centres the frame horizontally and leaves the larger bottom margin for the
    // shadow's 4 px downward shift.
    const QRectF frame(4, 2, 128, 128);
    if (!icon_.isNull()) {
        QPainterPath rounded;
        rounded.addRoundedRect(frame, cornerRadius_, cornerRadius_);
        // For the 128 frame, inset = 8, so the tile is 112 × 112 at (12, 10) with tileRadius = 26.
        const double inset = frame.width() * artworkInset;
        const QRectF tile = frame.adjusted(inset, inset, -inset, -inset);
        const double tileRadius = frame.width() * artworkCornerRadius;
        painter.setPen(Qt::NoPen);
        // Draws the largest ring first, from layer 4 (the tile grown by 4 on each side) down to
        // layer 1. Each fill has alpha 38 / 4 = 9 in integer arithmetic, so the centre gets four
        // overlapping fills and the outer edge one, giving a soft falloff.
        for (int layer = shadowLayers; layer >= 1; --layer) {
            QPainterPath shadow;
            shadow.addRoundedRect(tile.adjusted(-layer, -layer, layer, layer).translated(0, 4), tileRadius + layer,
                                  tileRadius + layer);
            painter.fillPath(shadow, QColor(0, 0, 0, 38 / shadowLayers));
        }
        painter.save();
        // The clip is saved and restored so that it does not cut off the badge painted afterwards.
        painter.setClipPath(rounded);
        painter.drawPixmap(frame.toRect(), icon_.pixmap(QSize(128, 128), devicePixelRatioF()));
        painter.restore();
    } else {
        painter.drawPixmap(frame.topLeft(),
                           SymbolImage::pixmap(QStringLiteral("tree.circle.fill"), 128, SystemColors::green(),
                                               devicePixelRatioF()));
    }
    if (!badge_) return;
    // QRectF's right() and bottom() are 132 and 130 here, so the 24 × 24 badge sits at (100, 98),
    // 8 px inside the frame's corner.
    const QRectF badge(frame.right() - 8 - 24, frame.bottom() - 8 - 24, 24, 24);
    painter.setBrush(SystemColors::white());
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(badge);
    // Insetting 2 on each side leaves a 20 px square that matches the symbol size, so a white ring
    // shows around the check mark.
    painter.drawPixmap(badge.adjusted(2, 2, -2, -2).topLeft(),
                       SymbolImage::pixmap(QStringLiteral("checkmark.circle.fill"), 20, SystemColors::green(),
                                           devicePixelRatioF()));
}

}  // namespace brimlet
