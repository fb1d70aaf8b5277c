#pragma once

#include <memory>

#include <QAbstractButton>
#include <QFont>

class QVariantAnimation;

namespace brimlet {

class ButtonStyle;

// A push button drawn by a ButtonStyle: a label of an optional symbol and a
// text, padded and placed on the style's shape, scaled and faded while
// pressed (animated as the style says), faded while disabled, and optionally
// grown a little while the pointer is over it. Where the keyboard chooses
// among buttons, a button may show a focus ring while it has the focus.
class StyledButton : public QAbstractButton {
    Q_OBJECT

public:
    explicit StyledButton(std::shared_ptr<const ButtonStyle> style, QWidget* parent = nullptr);
    ~StyledButton() override;

    const ButtonStyle& buttonStyle() const { return *style_; }
    void setButtonStyle(std::shared_ptr<const ButtonStyle> style);

    // The symbol before the text; empty for none. `pixelSize` 0 follows the label font.
    void setSymbol(const QString& name, int pixelSize = 0);
    const QString& symbol() const { return symbol_; }
    // Draws the symbol after the text instead of before it.
    void setSymbolTrailing(bool trailing);
    void setLabelFont(const QFont& font);
    void setLabelSpacing(int spacing);
    // Scale while hovered (1 = none), reached with a springy animation.
    void setHoverScale(double scale);
    bool isHovering() const { return hovering_; }
    // Draws a ring around the shape while the button has the keyboard focus
    // and its window the keyboard.
    void setShowsFocusRing(bool shows);
    bool showsFocusRing() const { return showsFocusRing_; }
    // Whether the ring is drawn now.
    bool isFocusRingVisible() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

    // The drawing's scale and opacity at a pressed progress (0 released, 1 pressed).
    static double scaleFor(const ButtonStyle& style, double pressProgress, double hoverFactor);
    static double opacityFor(const ButtonStyle& style, double pressProgress, bool enabled);
    double pressProgress() const { return pressProgress_; }
    const QVariantAnimation& pressAnimation() const { return *pressAnimation_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QSizeF labelSize() const;
    int symbolPixelSize() const;
    double outerMargin() const;
    void animatePressed(bool pressed);
    void animateHover(bool hovering);
    void paintLabel(QPainter& painter, const QRectF& content) const;
    void paintFocusRing(QPainter& painter, const QRectF& shape) const;

    std::shared_ptr<const ButtonStyle> style_;
    QString symbol_;
    int symbolPixelSize_ = 0;
    QFont labelFont_;
    int labelSpacing_ = 4;
    bool symbolTrailing_ = false;
    double hoverScale_ = 1;
    bool hovering_ = false;
    bool showsFocusRing_ = false;
    double pressProgress_ = 0;
    double hoverProgress_ = 0;
    QVariantAnimation* pressAnimation_;
    QVariantAnimation* hoverAnimation_;
};

}  // namespace brimlet
