#pragma once

#include <QFont>
#include <QString>
#include <string_view>

#include "Views/Style/ThemeColor.h"

class QLabel;
class QWidget;

namespace brimlet {

// Small helpers the views use to make and colour their labels.
namespace ViewLabels {

// A UTF-8 text as a QString.
QString fromUTF8(std::string_view text);
QLabel* text(const QString& text, const QFont& font, const ThemeColor& color, QWidget* parent = nullptr);
void setColor(QLabel* label, const ThemeColor& color);
// A label showing a symbol of `size` pixels tinted `color`, in a size × size frame.
QLabel* symbol(const QString& name, int size, const ThemeColor& color, QWidget* parent = nullptr);
void setSymbol(QLabel* label, const QString& name, int size, const ThemeColor& color);

}  // namespace ViewLabels
}  // namespace brimlet
