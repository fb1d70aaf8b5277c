/*
 * Shows one symbol pixmap at the label's fixed size. It draws the pixmap again whenever the
 * symbol, palette or style changes, resolving the theme colour against the label's current palette
 * at its device pixel ratio.
 */
#include "Views/Controls/SymbolLabel.h"

#include <QEvent>

#include "Platform/Desktop/ShellResources.h"
#include "Views/Controls/SymbolImage.h"

namespace brimlet {

SymbolLabel::SymbolLabel(const QString& symbol, int pixelSize, ThemeColor color, QWidget* parent)
    : QLabel(parent), symbol_(symbol), pixelSize_(pixelSize), color_(color) {
    ShellResources::ensureLoaded();
    setFixedSize(pixelSize, pixelSize);
    setAlignment(Qt::AlignCenter);
    render();
}

void SymbolLabel::setSymbol(const QString& symbol, ThemeColor color) {
    symbol_ = symbol;
    color_ = color;
    render();
}

void SymbolLabel::changeEvent(QEvent* event) {
    QLabel::changeEvent(event);
    // The pixmap bakes in the resolved colour, so a palette or style change needs a fresh drawing
    // for the tint to follow.
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange) render();
}

void SymbolLabel::render() {
    setPixmap(SymbolImage::pixmap(symbol_, pixelSize_, color_.resolve(palette()), devicePixelRatioF()));
}

}  // namespace brimlet
