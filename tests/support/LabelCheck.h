#pragma once

#include <QFontMetrics>
#include <QLabel>
#include <QString>

namespace brimlet::testing {

// What keeps `label`'s text from showing whole, or an empty text when nothing
// does: the text laid out as the label draws it (wrapped at its width when it
// wraps) must fit the label's contents, and the label must lie inside its
// window.
inline QString labelProblem(const QLabel& label) {
    const QRect box = label.contentsRect();
    // Laid out from the top: a centred line's rounding would add a pixel.
    const int flags = int(label.alignment() & Qt::AlignHorizontal_Mask) | int(Qt::AlignTop) |
                      (label.wordWrap() ? int(Qt::TextWordWrap) : 0);
    const QSize needed =
        label.fontMetrics().boundingRect(QRect(0, 0, box.width(), 100000), flags, label.text()).size();
    const QString name = QStringLiteral("\"%1\"").arg(label.text());
    if (needed.width() > box.width() || needed.height() > box.height())
        return QStringLiteral("%1 needs %2x%3, has %4x%5")
            .arg(name).arg(needed.width()).arg(needed.height()).arg(box.width()).arg(box.height());
    const QRect inWindow(label.mapTo(label.window(), QPoint(0, 0)), label.size());
    if (!label.window()->rect().contains(inWindow))
        return QStringLiteral("%1 at %2,%3 %4x%5, outside its window of %6x%7")
            .arg(name).arg(inWindow.x()).arg(inWindow.y()).arg(inWindow.width()).arg(inWindow.height())
            .arg(label.window()->width()).arg(label.window()->height());
    return {};
}

}  // namespace brimlet::testing
