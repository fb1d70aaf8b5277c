#pragma once

#include <QLabel>

#include "Views/Style/ThemeColor.h"

namespace brimlet {

// One of our symbol drawings as a label, tinted with a theme colour that
// follows the palette.
class SymbolLabel : public QLabel {
    Q_OBJECT

public:
    SymbolLabel(const QString& symbol, int pixelSize, ThemeColor color, QWidget* parent = nullptr);

    const QString& symbol() const { return symbol_; }
    const ThemeColor& color() const { return color_; }
    void setSymbol(const QString& symbol, ThemeColor color);

protected:
    void changeEvent(QEvent* event) override;

private:
    void render();

    QString symbol_;
    int pixelSize_;
    ThemeColor color_;
};

}  // namespace brimlet
