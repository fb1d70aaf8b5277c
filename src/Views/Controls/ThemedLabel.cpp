/*
 * Colours a label through a style sheet built from its theme colour. The colour is resolved again
 * against the parent's palette, or the application palette when there is no parent, whenever the
 * palette may have changed.
 */
#include "Views/Controls/ThemedLabel.h"

#include <QApplication>
#include <QEvent>

namespace brimlet {

ThemedLabel::ThemedLabel(const QString& text, const QFont& font, ThemeColor color, QWidget* parent)
    : QLabel(text, parent), color_(color) {
    setFont(font);
    applyColor();
}

bool ThemedLabel::event(QEvent* event) {
    const bool handled = QLabel::event(event);
    const bool paletteMayDiffer = event->type() == QEvent::PaletteChange || event->type() == QEvent::ParentChange ||
                                  event->type() == QEvent::Show;
    // The applying_ flag keeps any event raised while applyColor() sets the style sheet from
    // running applyColor() again inside itself.
    if (paletteMayDiffer && !applying_) applyColor();
    return handled;
}

void ThemedLabel::applyColor() {
    applying_ = true;
    // A style sheet colour survives the palettes that button parents hand
    // down to their children.
    const QColor color = color_.resolve(parentWidget() ? parentWidget()->palette() : QApplication::palette());
    const QString rgb = QStringLiteral("%1, %2, %3").arg(color.red()).arg(color.green()).arg(color.blue());
    setStyleSheet(QStringLiteral("QLabel { color: rgba(%1, %2); } QLabel:disabled { color: rgba(%1, %3); }")
                      .arg(rgb)
                      .arg(color.alphaF())
                      .arg(color.alphaF() * 0.45));
    applying_ = false;
}

}  // namespace brimlet
