/*
 * Turns a QIcon into the images a StatusNotifier item sends, and writes and reads one image as a
 * D-Bus structure of width, height and pixel bytes.
 */
#include "Platform/Desktop/StatusNotifierPixmap.h"

#include <QDBusMetaType>
#include <QIcon>
#include <QImage>
#include <QtEndian>

namespace brimlet {
namespace {

constexpr int iconSizes[] = {16, 22, 32, 48};

StatusNotifierPixmap fromImage(const QImage& drawn) {
    // Format_ARGB32 gives scan lines of unpremultiplied 32-bit QRgb words (0xAARRGGBB), which can
    // be copied word by word.
    const QImage image = drawn.convertToFormat(QImage::Format_ARGB32);
    StatusNotifierPixmap pixmap{.width = image.width(), .height = image.height(), .pixels = {}};
    // Four bytes per pixel, so a 22 by 22 image takes 1936 bytes.
    pixmap.pixels.resize(qsizetype(image.width()) * image.height() * 4);
    auto* out = reinterpret_cast<quint32*>(pixmap.pixels.data());
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        // qToBigEndian puts alpha first, so the bytes read A, R, G, B on any host.
        for (int x = 0; x < image.width(); ++x) *out++ = qToBigEndian(quint32(line[x]));
    }
    return pixmap;
}

}  // namespace

QList<StatusNotifierPixmap> StatusNotifierPixmap::fromIcon(const QIcon& icon) {
    QList<StatusNotifierPixmap> pixmaps;
    // A null icon gives an empty list, not four empty images.
    if (icon.isNull()) return pixmaps;
    // One image per size in iconSizes, in that order.
    for (int size : iconSizes) pixmaps.append(fromImage(icon.pixmap(size, size).toImage()));
    return pixmaps;
}

void StatusNotifierPixmap::registerTypes() {
    qDBusRegisterMetaType<StatusNotifierPixmap>();
    qDBusRegisterMetaType<QList<StatusNotifierPixmap>>();
}

QDBusArgument& operator<<(QDBusArgument& argument, const StatusNotifierPixmap& pixmap) {
    argument.beginStructure();
    // The order must match the signature (iiay); operator>> reads in the same order.
    argument << pixmap.width << pixmap.height << pixmap.pixels;
    argument.endStructure();
    return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, StatusNotifierPixmap& pixmap) {
    argument.beginStructure();
    argument >> pixmap.width >> pixmap.height >> pixmap.pixels;
    argument.endStructure();
    return argument;
}

}  // namespace brimlet
