#include "Views/Controls/SymbolImage.h"

#include <QFile>
#include <QPainter>
#include <QSvgRenderer>

// The views' drawings live in a resource of the static UI library; register
// it explicitly, since nothing else pulls its object file into the link.
static void initialiseViewResources() { Q_INIT_RESOURCE(views); }

namespace brimlet::SymbolImage {
namespace {

void ensureResources() {
    static const bool once = [] {
        initialiseViewResources();
        return true;
    }();
    (void)once;
}

void drawMissing(QPainter& painter, int size) {
    painter.setPen(QPen(Qt::black, 1));
    painter.drawRect(QRectF(1.5, 1.5, size - 3, size - 3));
}

}  // namespace

QString resourcePath(const QString& name) {
    ensureResources();
    return QStringLiteral(":/views/symbols/") + name + QStringLiteral(".svg");
}

bool exists(const QString& name) { return QFile::exists(resourcePath(name)); }

QPixmap pixmap(const QString& name, int pixelSize, const QColor& color, qreal devicePixelRatio) {
    const int devicePixels = qMax(1, qRound(pixelSize * devicePixelRatio));
    QPixmap image(devicePixels, devicePixels);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        QSvgRenderer renderer(resourcePath(name));
        if (renderer.isValid()) {
            renderer.setAspectRatioMode(Qt::KeepAspectRatio);
            renderer.render(&painter, QRectF(0, 0, devicePixels, devicePixels));
        } else {
            drawMissing(painter, devicePixels);
        }
        // Keep the drawing's coverage, take the colour.
        painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
        painter.fillRect(image.rect(), color);
    }
    image.setDevicePixelRatio(devicePixelRatio);
    return image;
}

}  // namespace brimlet::SymbolImage
