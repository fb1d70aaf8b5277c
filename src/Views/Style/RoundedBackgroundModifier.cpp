#include "Views/Style/RoundedBackgroundModifier.h"

#include <QEvent>
#include <QPainter>
#include <QPointer>
#include <QWidget>

#include "Views/Style/ButtonPainting.h"

namespace brimlet {
namespace {

constexpr const char* overlayName = "roundedBackgroundOutline";

// Draws the outline above the content's children; lets the pointer through.
class OutlineOverlay : public QWidget {
public:
    OutlineOverlay(const RoundedBackgroundModifier& modifier, QWidget* content)
        : QWidget(content), modifier_(modifier) {
        setObjectName(overlayName);
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        setGeometry(content->rect());
        raise();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        modifier_.paintOutline(painter, QRectF(rect()), QPalette());
    }

private:
    RoundedBackgroundModifier modifier_;
};

// Paints the fill under the content and keeps the overlay sized and on top.
class BackgroundPainter : public QObject {
public:
    BackgroundPainter(const RoundedBackgroundModifier& modifier, QWidget* content, QWidget* overlay)
        : QObject(content), modifier_(modifier), overlay_(overlay) {}

    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* content = static_cast<QWidget*>(watched);
        switch (event->type()) {
        case QEvent::Paint: {
            QPainter painter(content);
            painter.setRenderHint(QPainter::Antialiasing);
            // Semantic colours come from the application palette: a label's own
            // palette may carry its text tint.
            modifier_.paintBackground(painter, QRectF(content->rect()), QPalette());
            break;
        }
        case QEvent::Resize:
            if (overlay_) overlay_->setGeometry(content->rect());
            break;
        case QEvent::ChildAdded:
        case QEvent::LayoutRequest:
            if (overlay_) QMetaObject::invokeMethod(overlay_, [overlay = overlay_] { if (overlay) overlay->raise(); },
                                                    Qt::QueuedConnection);
            break;
        default:
            break;
        }
        return false;
    }

private:
    RoundedBackgroundModifier modifier_;
    QPointer<QWidget> overlay_;
};

}  // namespace

RoundedBackgroundModifier RoundedBackgroundModifier::tile(double cornerRadius) {
    return RoundedBackgroundModifier{cornerRadius, ThemeColor::primary(0.1), 1, ThemeColor::controlBackground(0.6),
                                     false};
}

void RoundedBackgroundModifier::apply(QWidget* content) const {
    auto* overlay = new OutlineOverlay(*this, content);
    content->installEventFilter(new BackgroundPainter(*this, content, overlay));
}

void RoundedBackgroundModifier::paintBackground(QPainter& painter, const QRectF& rect, const QPalette& palette) const {
    const QPainterPath path = ButtonPainting::roundedRect(rect, cornerRadius);
    if (shadow) ButtonPainting::paintShadow(painter, path, QColor(0, 0, 0, 84), 1, QPointF(0, 0));
    painter.fillPath(path, fill.resolve(palette));
}

void RoundedBackgroundModifier::paintOutline(QPainter& painter, const QRectF& rect, const QPalette& palette) const {
    // Centred on the edge; the half outside the widget is clipped, so the
    // path is inset by half a pixel to keep a 1-wide line whole.
    const double width = effectiveStrokeWidth();
    QPen pen = ButtonPainting::outlinePen(strokeColor.resolve(palette), width);
    pen.setCosmetic(width == 0);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    const double inset = qMax(width, 1.0) / 2;
    painter.drawPath(ButtonPainting::roundedRect(rect.adjusted(inset, inset, -inset, -inset), cornerRadius));
}

}  // namespace brimlet
