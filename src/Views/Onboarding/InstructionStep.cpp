/*
 * Lays out one numbered step as a row: a 16×16 NumberBadge painted by hand, and a word-wrapped
 * ThemedLabel, on a tile background applied by RoundedBackgroundModifier. The number and text are
 * also stored for the accessors.
 */
#include "Views/Onboarding/InstructionStep.h"

#include <QHBoxLayout>
#include <QPainter>

#include "Views/Controls/ThemedLabel.h"
#include "Views/Style/RoundedBackgroundModifier.h"
#include "Views/Style/SystemColors.h"
#include "Views/Style/ViewFonts.h"

namespace brimlet {
namespace {

// The step's number in the window background's colour on a primary circle.
class NumberBadge : public QWidget {
public:
    // The number is formatted once here; the badge only paints it at a fixed 16 pixels.
    explicit NumberBadge(std::int64_t number) : number_(QString::number(number)) { setFixedSize(16, 16); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(SystemColors::primary(palette()));
        painter.drawEllipse(QRectF(rect()));
        painter.setPen(SystemColors::windowBackground(palette()));
        painter.setFont(ViewFonts::system(8));
        painter.drawText(rect(), Qt::AlignCenter, number_);
    }

private:
    QString number_;
};

}  // namespace

InstructionStep::InstructionStep(std::int64_t number, const QString& text, QWidget* parent)
    : QWidget(parent), number_(number), text_(text) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 12, 12, 12);
    row->setSpacing(8);
    // AlignTop keeps the badge level with the first line when the text wraps.
    row->addWidget(new NumberBadge(number), 0, Qt::AlignTop);
    auto* label = new ThemedLabel(text, ViewFonts::subheadline());
    label->setWordWrap(true);
    // The label's height is capped at two line spacings plus 2 pixels. With a 16-pixel line
    // spacing that is 34, so any third wrapped line is cut off.
    label->setMaximumHeight(label->fontMetrics().lineSpacing() * 2 + 2);
    row->addWidget(label, 1, Qt::AlignTop);
    RoundedBackgroundModifier::tile(12).apply(this);
}

}  // namespace brimlet
