#pragma once

#include <QHash>
#include <QImage>
#include <QString>
#include <QWidget>

namespace brimlet::testing {

// The height `widget`'s layout asks for at `width`, within its bounds: the
// height of a view whose height follows its content.
inline int contentHeight(const QWidget& widget, int width) {
    const int forWidth = widget.hasHeightForWidth() ? widget.heightForWidth(width) : -1;
    const int height = forWidth > 0 ? forWidth : widget.sizeHint().height();
    return qBound(widget.minimumHeight(), height, widget.maximumHeight());
}

// `points` in the device pixels of `widget`'s screen.
inline QSize devicePixels(const QWidget& widget, QSize points) { return points * widget.devicePixelRatio(); }

// What is wrong with a screenshot, or an empty text when nothing is: it has
// `size` (in device pixels), and it is not blank: besides its most common
// colour (the background) at least `minimumShare` of its pixels carry other
// colours, as a view's text, symbols and shapes do.
inline QString screenshotProblem(const QImage& image, QSize size, double minimumShare = 0.02) {
    if (image.isNull()) return QStringLiteral("no image");
    if (image.size() != size)
        return QStringLiteral("%1x%2 instead of %3x%4")
            .arg(image.width()).arg(image.height()).arg(size.width()).arg(size.height());
    QHash<QRgb, qsizetype> counts;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) ++counts[image.pixel(x, y)];
    qsizetype background = 0;
    for (qsizetype count : counts) background = qMax(background, count);
    const qsizetype total = qsizetype(image.width()) * image.height();
    const double share = double(total - background) / double(total);
    if (counts.size() < 2 || share < minimumShare)
        return QStringLiteral("blank: %1 colours, %2 % of pixels unlike the background")
            .arg(counts.size()).arg(share * 100, 0, 'f', 2);
    return {};
}

}  // namespace brimlet::testing
