/*
 * Paints the button by hand. The style draws the background and overlay, and the button lays out
 * its symbol and text between them. Two animations move press and hover progress between 0 and 1,
 * and scaleFor and opacityFor turn that progress into a transform and opacity about the shape's
 * centre. The widget's size adds an outer margin around the padded label, so hover growth and the
 * focus ring stay inside the widget. Setters that change the size call updateGeometry so that
 * layouts ask sizeHint again.
 */
#include "Views/Controls/StyledButton.h"

#include <cmath>

#include <QApplication>
#include <QEnterEvent>
#include <QPainter>
#include <QVariantAnimation>
#include <QWindow>

#include "Platform/Desktop/CardAnswerGate.h"
#include "Views/Controls/SymbolImage.h"
#include "Views/Style/ButtonPainting.h"
#include "Views/Style/ButtonStyle.h"
#include "Views/Style/SystemColors.h"

namespace brimlet {
namespace {

// The focus ring: its width and its distance from the shape.
constexpr double focusRingWidth = 2.5;
constexpr double focusRingGap = 1;

}  // namespace

StyledButton::StyledButton(std::shared_ptr<const ButtonStyle> style, QWidget* parent)
    : QAbstractButton(parent),
      style_(std::move(style)),
      labelFont_(font()),
      pressAnimation_(new QVariantAnimation(this)),
      hoverAnimation_(new QVariantAnimation(this)) {
    setAttribute(Qt::WA_Hover);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // Each frame stores the progress and repaints; paintEvent reads only the stored values.
    connect(pressAnimation_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        pressProgress_ = value.toDouble();
        update();
    });
    connect(hoverAnimation_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        hoverProgress_ = value.toDouble();
        update();
    });
    // Press and release both animate from the current progress, so a quick release reverses
    // partway through.
    connect(this, &QAbstractButton::pressed, this, [this] { animatePressed(true); });
    connect(this, &QAbstractButton::released, this, [this] { animatePressed(false); });
    // Another program taking the keyboard leaves the focus widget as it is
    // while popups are open, and then sends the button no focus event.
    connect(qGuiApp, &QGuiApplication::focusWindowChanged, this, [this] {
        if (showsFocusRing_) update();
    });
}

StyledButton::~StyledButton() = default;

void StyledButton::setButtonStyle(std::shared_ptr<const ButtonStyle> style) {
    style_ = std::move(style);
    updateGeometry();
    update();
}

void StyledButton::setSymbol(const QString& name, int pixelSize) {
    symbol_ = name;
    symbolPixelSize_ = pixelSize;
    updateGeometry();
    update();
}

void StyledButton::setSymbolTrailing(bool trailing) {
    symbolTrailing_ = trailing;
    update();
}

void StyledButton::setLabelFont(const QFont& font) {
    labelFont_ = font;
    updateGeometry();
    update();
}

void StyledButton::setLabelSpacing(int spacing) {
    labelSpacing_ = spacing;
    updateGeometry();
}

void StyledButton::setShowsFocusRing(bool shows) {
    showsFocusRing_ = shows;
    updateGeometry();
    update();
}

bool StyledButton::isFocusRingVisible() const {
    // All three must hold: the option is on, the button has focus, and CardAnswerGate says keys
    // reach this window.
    return showsFocusRing_ && hasFocus() && CardAnswerGate::keysReach(window());
}

void StyledButton::setHoverScale(double scale) {
    hoverScale_ = scale;
    updateGeometry();
}

double StyledButton::scaleFor(const ButtonStyle& style, double pressProgress, double hoverFactor) {
    // Example: a pressedScale of 0.95 at half press gives 0.975, and a hover factor of 1.05 makes
    // that about 1.024.
    return (1 + (style.pressedScale() - 1) * pressProgress) * hoverFactor;
}

double StyledButton::opacityFor(const ButtonStyle& style, double pressProgress, bool enabled) {
    // A linear blend from 1 to pressedOpacity, then multiplied by disabledOpacity when the button
    // is disabled.
    const double pressed = 1 + (style.pressedOpacity() - 1) * pressProgress;
    return pressed * (enabled ? 1.0 : style.disabledOpacity());
}

int StyledButton::symbolPixelSize() const {
    if (symbol_.isEmpty()) return 0;
    if (symbolPixelSize_ > 0) return symbolPixelSize_;
    // Without a set size, the symbol is two pixels shorter than the font's line height, with a
    // minimum of 8.
    return qMax(8, QFontMetrics(labelFont_).height() - 2);
}

QSizeF StyledButton::labelSize() const {
    const QFontMetricsF metrics(labelFont_);
    const double textWidth = text().isEmpty() ? 0 : metrics.horizontalAdvance(text());
    const int symbolSize = symbolPixelSize();
    // The spacing counts only when both a symbol and a text are present.
    const double gap = (symbolSize > 0 && textWidth > 0) ? labelSpacing_ : 0;
    const double height = qMax<double>(text().isEmpty() ? 0 : metrics.height(), symbolSize);
    return QSizeF(symbolSize + gap + textWidth, height);
}

double StyledButton::outerMargin() const {
    // Room for growing while hovered, for an outline that straddles the edge
    // and for the focus ring.
    const QSizeF inner = labelSize().grownBy(style_->padding());
    // Half the growth of the larger side, since scaling happens about the centre. Example: scale
    // 1.1 on an 80-wide box gives 4.
    const double growth = (hoverScale_ - 1) * qMax(inner.width(), inner.height()) / 2;
    const double ring = showsFocusRing_ ? focusRingGap + focusRingWidth : 0;
    // Example: a ring of 3.5 and growth of 4 give ceil(4) + 1 = 5.
    return std::ceil(qMax(ring, growth)) + 1;
}

QSize StyledButton::sizeHint() const {
    const QSizeF inner = labelSize().grownBy(style_->padding());
    const double margin = outerMargin();
    // The margin applies on both sides of the padded label.
    return QSize(static_cast<int>(std::ceil(inner.width() + 2 * margin)),
                 static_cast<int>(std::ceil(inner.height() + 2 * margin)));
}

void StyledButton::animatePressed(bool pressed) {
    const ButtonAnimation animation = style_->animation();
    // Starting from the current pressProgress_ rather than 0 keeps reversals smooth.
    pressAnimation_->stop();
    pressAnimation_->setDuration(animation.durationMilliseconds);
    pressAnimation_->setEasingCurve(animation.curve);
    pressAnimation_->setStartValue(pressProgress_);
    pressAnimation_->setEndValue(pressed ? 1.0 : 0.0);
    pressAnimation_->start();
}

void StyledButton::animateHover(bool hovering) {
    hovering_ = hovering;
    // With no hover scale, no animation runs, but hovering_ is still tracked.
    if (hoverScale_ == 1) return;
    // A spring of response 0.3 s and damping 0.7 overshoots a little.
    QEasingCurve spring(QEasingCurve::OutBack);
    spring.setOvershoot(0.9);
    hoverAnimation_->stop();
    hoverAnimation_->setDuration(300);
    hoverAnimation_->setEasingCurve(spring);
    hoverAnimation_->setStartValue(hoverProgress_);
    hoverAnimation_->setEndValue(hovering ? 1.0 : 0.0);
    hoverAnimation_->start();
}

void StyledButton::enterEvent(QEnterEvent* event) {
    animateHover(true);
    QAbstractButton::enterEvent(event);
}

void StyledButton::leaveEvent(QEvent* event) {
    animateHover(false);
    QAbstractButton::leaveEvent(event);
}

void StyledButton::changeEvent(QEvent* event) {
    // Enabling or disabling changes opacityFor's result, so the button repaints.
    if (event->type() == QEvent::EnabledChange) update();
    QAbstractButton::changeEvent(event);
}

void StyledButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double margin = outerMargin();
    // The shape is the widget minus the outer margin on each side.
    const QRectF shape = QRectF(rect()).adjusted(margin, margin, -margin, -margin);
    const double hoverFactor = 1 + (hoverScale_ - 1) * hoverProgress_;
    const double scale = scaleFor(*style_, pressProgress_, hoverFactor);
    // Scaling about the shape's centre keeps growth and shrinking centred.
    painter.translate(shape.center());
    painter.scale(scale, scale);
    painter.translate(-shape.center());
    painter.setOpacity(opacityFor(*style_, pressProgress_, isEnabled()));
    style_->paintBackground(painter, shape, palette());
    paintLabel(painter, shape.marginsRemoved(style_->padding()));
    style_->paintOverlay(painter, shape, palette());
    if (isFocusRingVisible()) {
        // Drawn after the transform and opacity are reset, so the ring neither scales nor fades
        // with pressing or disabling.
        painter.resetTransform();
        painter.setOpacity(1);
        paintFocusRing(painter, shape);
    }
}

void StyledButton::paintFocusRing(QPainter& painter, const QRectF& shape) const {
    // The pen's centre sits the gap plus half the width outside the shape, so its inner edge lies
    // exactly one gap away. The corner radius grows by the same offset so the ring stays
    // concentric.
    const double offset = focusRingGap + focusRingWidth / 2;
    const QRectF ring = shape.adjusted(-offset, -offset, offset, offset);
    painter.setPen(QPen(SystemColors::withOpacity(SystemColors::blue(), 0.7), focusRingWidth));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(ButtonPainting::roundedRect(ring, style_->cornerRadius() + offset));
}

void StyledButton::paintLabel(QPainter& painter, const QRectF& content) const {
    const QColor foreground = style_->foregroundColor().resolve(palette());
    const QSizeF size = labelSize();
    // The label is centred as a whole; x then advances past the symbol and the text.
    double x = content.center().x() - size.width() / 2;
    const int symbolSize = symbolPixelSize();
    const double gap = (symbolSize > 0 && !text().isEmpty()) ? labelSpacing_ : 0;
    auto drawSymbol = [&](double left) {
        const QPixmap image = SymbolImage::pixmap(symbol_, symbolSize, foreground, devicePixelRatioF());
        // The symbol is centred vertically in the content.
        painter.drawPixmap(QPointF(left, content.center().y() - symbolSize / 2.0), image);
    };
    if (symbolSize > 0 && !symbolTrailing_) {
        drawSymbol(x);
        x += symbolSize + gap;
    }
    if (!text().isEmpty()) {
        painter.setFont(labelFont_);
        painter.setPen(foreground);
        const double textWidth = QFontMetricsF(labelFont_).horizontalAdvance(text());
        painter.drawText(QRectF(x, content.top(), textWidth + 1, content.height()), Qt::AlignLeft | Qt::AlignVCenter,
                         text());
        // The gap after the text is used only by a trailing symbol.
        x += textWidth + gap;
    }
    if (symbolSize > 0 && symbolTrailing_) drawSymbol(x);
}

}  // namespace brimlet
