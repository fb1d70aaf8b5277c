/*
 * Builds plain QLabels for text and for symbols and tints them. Text is tinted through the label's
 * palette and symbols through their pixmap, both with colours resolved against a
 * default-constructed QPalette.
 */
#include "Views/Controls/ViewLabels.h"

#include <QLabel>

#include "Views/Controls/SymbolImage.h"

namespace brimlet::ViewLabels {

QString fromUTF8(std::string_view text) {
    // The length is passed explicitly, so the view need not end in a null and any embedded nulls
    // are kept.
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QLabel* text(const QString& text, const QFont& font, const ThemeColor& color, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setFont(font);
    setColor(label, color);
    return label;
}

void setColor(QLabel* label, const ThemeColor& color) {
    // Semantic colours resolve against the application palette: the label's
    // own palette already carries an earlier tint.
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color.resolve(QPalette()));
    label->setPalette(palette);
}

QLabel* symbol(const QString& name, int size, const ThemeColor& color, QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setFixedSize(size, size);
    label->setAlignment(Qt::AlignCenter);
    setSymbol(label, name, size, color);
    return label;
}

void setSymbol(QLabel* label, const QString& name, int size, const ThemeColor& color) {
    // Unlike SymbolLabel, this pixmap is drawn once and does not follow later palette changes. The
    // symbol's name is stored on the label as the "symbolName" property.
    label->setPixmap(SymbolImage::pixmap(name, size, color.resolve(QPalette()), label->devicePixelRatioF()));
    label->setProperty("symbolName", name);
}

}  // namespace brimlet::ViewLabels
