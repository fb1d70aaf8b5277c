/*
 * Draws eight spokes around the centre and advances one step every 100 ms while the widget is
 * shown. Each spoke's opacity falls by 0.11 for every step it lags behind the current spoke.
 */
#include "Views/Controls/ProgressSpinner.h"

#include <QPainter>
#include <QTimer>

#include "Views/Style/SystemColors.h"

namespace brimlet {
namespace {
constexpr int spokes = 8;
constexpr double naturalDiameter = 32;
}  // namespace

ProgressSpinner::ProgressSpinner(double scale, QWidget* parent)
    : QWidget(parent), scale_(scale), timer_(new QTimer(this)) {
    setFixedSize(16, 16);
    timer_->setInterval(100);
    connect(timer_, &QTimer::timeout, this, [this] {
        // Wraps within 0 to 7.
        step_ = (step_ + 1) % spokes;
        update();
    });
}

// The timer runs only while the widget is visible.
void ProgressSpinner::showEvent(QShowEvent*) { timer_->start(); }

void ProgressSpinner::hideEvent(QHideEvent*) { timer_->stop(); }

void ProgressSpinner::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double diameter = naturalDiameter * scale_;
    painter.translate(rect().center() + QPointF(0.5, 0.5));
    const QColor base = SystemColors::primary(palette());
    for (int index = 0; index < spokes; ++index) {
        // Example: at step 3, spoke 1 has age 2 and opacity 0.78. The current spoke is opaque and
        // the oldest is 0.23.
        const int age = (step_ - index + spokes) % spokes;
        // The stroke width is a tenth of the diameter, at least 1.
        painter.setPen(QPen(SystemColors::withOpacity(base, 1.0 - 0.11 * age), qMax(1.0, diameter / 10),
                            Qt::SolidLine, Qt::RoundCap));
        painter.save();
        painter.rotate(360.0 * index / spokes);
        // Each spoke runs from a quarter to a half of the diameter out from the centre; at scale
        // 0.3 that is 2.4 to 4.8 px.
        painter.drawLine(QPointF(0, -diameter / 4), QPointF(0, -diameter / 2));
        painter.restore();
    }
}

}  // namespace brimlet
