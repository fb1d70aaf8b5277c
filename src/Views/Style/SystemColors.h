#pragma once

#include <QColor>
#include <QPalette>

namespace brimlet {

// The platform's named colours as the views use them. The fixed hues are the
// system palette's light-appearance values; the semantic ones (primary,
// secondary, control background, window background) follow the widget's
// palette so that a dark theme keeps its contrast.
namespace SystemColors {

QColor blue();
QColor red();
QColor pink();
QColor orange();
QColor yellow();
QColor green();
QColor white();
QColor clear();

// `color` with its opacity multiplied by `opacity`.
QColor withOpacity(QColor color, double opacity);

QColor primary(const QPalette& palette);            // label text
QColor secondary(const QPalette& palette);          // secondary label text
QColor controlBackground(const QPalette& palette);  // fields, tiles
QColor windowBackground(const QPalette& palette);   // the window's background

}  // namespace SystemColors
}  // namespace brimlet
