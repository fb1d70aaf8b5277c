/*
 * Decides whether an installed emoji font can draw a character and, where none can, builds a
 * replacement: a hand-painted party popper beside the rest of the text. partyText is the entry
 * point. Its default argument calls fontHas, which only probes font families whose name contains
 * "Emoji". Its fallback path calls partyPopperPixmap, sized to the font's line height, so the
 * drawn glyph fills one line of the text it stands in.
 */
#include "Views/Style/EmojiFallback.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>

#include "Views/Controls/ViewLabels.h"
#include "Views/Style/SystemColors.h"

namespace brimlet {

// The family list is scanned anew on each call. A family whose name lacks "Emoji" is skipped even
// if it could draw the character.
bool EmojiFallback::fontHas(char32_t emoji) {
    for (const QString& family : QFontDatabase::families()) {
        if (!family.contains(QStringLiteral("Emoji"), Qt::CaseInsensitive)) continue;
        if (QFontMetrics(QFont(family)).inFontUcs4(emoji)) return true;
    }
    return false;
}

QPixmap EmojiFallback::partyPopperPixmap(int side, qreal devicePixelRatio) {
    // The pixmap is side times the ratio in device pixels; setting the ratio back keeps painting
    // in points. So side 16 at ratio 2 is a 32 by 32 pixmap painted as 16 by 16, and the
    // transparent fill keeps unpainted pixels clear.
    QPixmap image(QSize(side, side) * devicePixelRatio);
    image.setDevicePixelRatio(devicePixelRatio);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // Every coordinate below lies on a 16 by 16 grid scaled by unit: at side 16 a unit is one
    // point, at side 24 it is 1.5.
    const double unit = side / 16.0;
    // The cone, from the lower left corner up to its open end.
    QPainterPath cone;
    cone.moveTo(1 * unit, 15 * unit);
    cone.lineTo(5 * unit, 5 * unit);
    cone.lineTo(11 * unit, 11 * unit);
    cone.closeSubpath();
    painter.setPen(Qt::NoPen);
    painter.setBrush(SystemColors::orange());
    painter.drawPath(cone);
    painter.setPen(QPen(SystemColors::yellow(), 1.2 * unit, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(QPointF(3 * unit, 10 * unit), QPointF(6.5 * unit, 13.5 * unit));
    // Confetti and streamers out of the open end.
    painter.setPen(Qt::NoPen);
    const struct { double x, y; QColor color; } pieces[] = {
        {9, 3, SystemColors::pink()}, {13, 5, SystemColors::blue()}, {12, 1.5, SystemColors::green()},
        {14.5, 9, SystemColors::yellow()}, {7, 1, SystemColors::blue()},
    };
    for (const auto& piece : pieces) {
        painter.setBrush(piece.color);
        painter.drawEllipse(QPointF(piece.x * unit, piece.y * unit), 1.1 * unit, 1.1 * unit);
    }
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(SystemColors::pink(), 1.1 * unit, Qt::SolidLine, Qt::RoundCap));
    QPainterPath streamer;
    streamer.moveTo(8 * unit, 7 * unit);
    streamer.cubicTo(9 * unit, 5 * unit, 11 * unit, 7 * unit, 12 * unit, 5 * unit);
    painter.drawPath(streamer);
    return image;
}

QWidget* EmojiFallback::partyText(const QString& text, const QFont& font, const ThemeColor& color,
                                  Qt::Alignment alignment, QWidget* parent, bool fontAvailable) {
    if (fontAvailable) {
        QLabel* label = ViewLabels::text(text, font, color, parent);
        label->setAlignment(alignment);
        return label;
    }
    const QString emoji = QString::fromUcs4(&partyPopper, 1);
    const bool leading = text.startsWith(emoji);
    QString rest = text;
    // remove strips every occurrence of the emoji. leading looks only at the start, so text that
    // ends with the emoji, or holds it mid-string, gets the glyph after the label.
    rest.remove(emoji);
    rest = rest.trimmed();
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    // One space's advance separates the label from the drawn glyph, as a space would in the plain
    // text.
    layout->setSpacing(QFontMetrics(font).horizontalAdvance(QLatin1Char(' ')));
    auto* label = ViewLabels::text(rest, font, color, row);
    auto* glyph = new QLabel(row);
    glyph->setObjectName(QStringLiteral("emojiGlyph"));
    const int side = QFontMetrics(font).height();
    glyph->setPixmap(partyPopperPixmap(side, row->devicePixelRatioF()));
    glyph->setFixedSize(side, side);
    // The stretches place the pair: AlignRight gives only this leading stretch, AlignLeft or no
    // horizontal flag only the trailing one, and AlignHCenter both, which centres it.
    if (alignment & (Qt::AlignHCenter | Qt::AlignRight)) layout->addStretch(1);
    if (leading) layout->addWidget(glyph);
    layout->addWidget(label);
    if (!leading) layout->addWidget(glyph);
    if (alignment & (Qt::AlignHCenter | Qt::AlignLeft) || !(alignment & Qt::AlignHorizontal_Mask)) layout->addStretch(1);
    return row;
}

}  // namespace brimlet
