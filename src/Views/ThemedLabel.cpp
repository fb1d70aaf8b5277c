/*
 * A label whose text colour follows a ThemeColor, resolved against the application palette and
 * applied again whenever the label's own palette changes.
 */
#include "Views/ThemedLabel.h"

#include <QApplication>
#include <QEvent>

namespace brimlet {

ThemedLabel::ThemedLabel(const QString& text, const QFont& font, ThemeColor color, QWidget* parent)
    : QLabel(text, parent), color_(color) {
    setFont(font);
    applyColor();
}

void ThemedLabel::changeEvent(QEvent* event) {
    QLabel::changeEvent(event);
    // applying_ skips the PaletteChange raised by applyColor's own setPalette, which would
    // otherwise call applyColor again.
    if (event->type() == QEvent::PaletteChange && !applying_) applyColor();
}

void ThemedLabel::applyColor() {
    applying_ = true;
    QPalette colors = palette();
    colors.setColor(QPalette::WindowText, color_.resolve(QApplication::palette()));
    setPalette(colors);
    applying_ = false;
}

}  // namespace brimlet
