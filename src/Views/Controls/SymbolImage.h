#pragma once

#include <QColor>
#include <QPixmap>
#include <QString>

namespace brimlet {

// Our drawings of the symbols the views name ("stop.circle", "chevron.right",
// ...), kept as single-colour SVG files in the views resource and tinted when
// drawn. An unknown name draws a small outlined square so that a missing
// drawing shows instead of leaving a hole.
namespace SymbolImage {

QString resourcePath(const QString& name);
bool exists(const QString& name);
// A pixmap of `pixelSize` logical pixels, tinted `color`, for `devicePixelRatio`.
QPixmap pixmap(const QString& name, int pixelSize, const QColor& color, qreal devicePixelRatio = 1.0);

}  // namespace SymbolImage
}  // namespace brimlet
