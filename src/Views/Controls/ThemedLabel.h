#pragma once

#include <QLabel>

#include "Views/Style/ThemeColor.h"

namespace brimlet {

// A text in one of the views' fonts and a theme colour.
class ThemedLabel : public QLabel {
    Q_OBJECT

public:
    ThemedLabel(const QString& text, const QFont& font, ThemeColor color = ThemeColor::primary(),
                QWidget* parent = nullptr);

    const ThemeColor& color() const { return color_; }

protected:
    bool event(QEvent* event) override;

private:
    void applyColor();

    ThemeColor color_;
    bool applying_ = false;
};

}  // namespace brimlet
