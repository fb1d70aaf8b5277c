/*
 * Paints a selectable card for one detected client. The icon is looked up once, in the
 * constructor, from the client's installed desktop entry. paintEvent draws the tile with a
 * gradient border, the icon, the display name, and either a check mark or an empty circle. A click
 * does not change the card's own selection: it calls onToggle_ with the opposite value, and only
 * setSelected updates isSelected_ and repaints.
 */
#include "Views/Onboarding/MCPClientCard.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include "ClientSetup/MCPClientProfile.h"
#include "Views/Controls/GradientCheckMark.h"
#include "Views/Controls/SymbolImage.h"
#include "Views/Style/ColorFromHex.h"
#include "Views/Style/SystemColors.h"
#include "Views/Style/ViewFonts.h"

namespace brimlet {
namespace {

// The padding surrounds the 120×140 content on every side, giving a fixed widget size of 136×156.
constexpr int padding = 8;
constexpr QSize cardContentSize{120, 140};

}  // namespace

MCPClientCard::MCPClientCard(MCPClient client, bool isSelected, std::function<void(bool)> onToggle, QWidget* parent)
    : QWidget(parent), client_(client), isSelected_(isSelected), onToggle_(std::move(onToggle)), icon_(icon(client)) {
    // The profile's raw value is part of the object name, so each client's card can be found by
    // name.
    setObjectName(QStringLiteral("clientCard:") + QString::fromStdString(MCPClientProfile::of(client).rawValue));
    setFixedSize(cardContentSize.width() + 2 * padding, cardContentSize.height() + 2 * padding);
    setCursor(Qt::PointingHandCursor);
}

QIcon MCPClientCard::icon(MCPClient client) {
    const auto entry = MCPClientProfile::installedEntry(client);
    // A missing entry or an empty icon field gives a null icon; paintEvent then centres the name
    // on its own.
    if (!entry || entry->icon.empty()) return {};
    const QString name = QString::fromStdString(entry->icon);
    // A name starting with a slash is loaded as a file. Any other name is looked up in the current
    // icon theme.
    return name.startsWith('/') ? QIcon(name) : QIcon::fromTheme(name);
}

void MCPClientCard::setSelected(bool selected) {
    isSelected_ = selected;
    update();
}

void MCPClientCard::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && onToggle_)
        onToggle_(!isSelected_);
}

void MCPClientCard::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF card = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath shape;
    shape.addRoundedRect(card, 16, 16);
    painter.fillPath(shape, SystemColors::withOpacity(SystemColors::windowBackground(palette()), 0.8));
    QLinearGradient border(card.topLeft(), card.bottomRight());
    border.setColorAt(0, SystemColors::withOpacity(SystemColors::primary(palette()), 0.2));
    border.setColorAt(1, SystemColors::withOpacity(SystemColors::primary(palette()), 0.05));
    painter.strokePath(shape, QPen(QBrush(border), 1));

    const QRectF frame(padding, padding, cardContentSize.width(), cardContentSize.height());
    const QFont font = ViewFonts::headline(QFont::DemiBold);
    const double textHeight = QFontMetricsF(font).height();
    // With an icon, the block is 80 + 12 + the text height; with a 20-pixel text line that is 112,
    // starting 56 above the content's centre.
    const double contentHeight = (icon_.isNull() ? 0 : 80 + 12) + textHeight;
    double y = frame.center().y() - contentHeight / 2;
    if (!icon_.isNull()) {
        const QRectF iconRect(frame.center().x() - 40, y, 80, 80);
        QPainterPath rounded;
        rounded.addRoundedRect(iconRect, 16, 16);
        // The shadow is the rounded shape moved down 2 pixels and filled at alpha 26, drawn before
        // the icon is clipped over it.
        painter.fillPath(rounded.translated(0, 2), QColor(0, 0, 0, 26));
        painter.save();
        painter.setClipPath(rounded);
        painter.drawPixmap(iconRect.toRect(), icon_.pixmap(QSize(80, 80), devicePixelRatioF()));
        painter.restore();
        y += 92;
    }
    painter.setFont(font);
    painter.setPen(SystemColors::primary(palette()));
    painter.drawText(QRectF(frame.left(), y, frame.width(), textHeight), Qt::AlignHCenter | Qt::AlignVCenter,
                     QString::fromStdString(MCPClientProfile::of(client_).displayName));

    // The mark's 20-pixel square sits in the top-right corner of the content frame, not of the
    // whole padded widget.
    const QPointF markOrigin(frame.right() - 20, frame.top());
    if (isSelected_) {
        painter.drawPixmap(markOrigin, GradientCheckMark::pixmap(devicePixelRatioF()));
    } else {
        painter.drawPixmap(markOrigin, SymbolImage::pixmap(QStringLiteral("circle"), 20,
                                                           SystemColors::primary(palette()), devicePixelRatioF()));
    }
}

}  // namespace brimlet
