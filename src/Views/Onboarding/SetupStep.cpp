/*
 * Lays out one numbered setup step as a tile: a round number badge at the top left, a title row
 * with an optional action widget pushed to its right end, and a word-wrapped description capped at
 * two caption lines. Adding the action widget to the step's layout reparents it to the step.
 */
#include "Views/Onboarding/SetupStep.h"

#include <QHBoxLayout>
#include <QLabel>

#include "Views/Controls/ViewLabels.h"
#include "Views/Style/RoundedBackgroundModifier.h"
#include "Views/Style/ViewFonts.h"

namespace brimlet {

SetupStep::SetupStep(int number, const QString& title, const QString& description, QWidget* actionView,
                     QWidget* parent)
    : QWidget(parent), actionView_(actionView) {
    setObjectName(QStringLiteral("step:") + QString::number(number));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 8, 12, 8);
    row->setSpacing(8);
    row->addWidget(makeBadge(number), 0, Qt::AlignTop);

    auto* column = new QVBoxLayout();
    column->setSpacing(2);
    auto* titleRow = new QHBoxLayout();
    auto* titleLabel = ViewLabels::text(title, ViewFonts::subheadline(), ThemeColor::primary(), this);
    titleLabel->setObjectName(QStringLiteral("stepTitle"));
    titleRow->addWidget(titleLabel);
    titleRow->addStretch(1);
    // The stretch added just before pins the action to the row's right end.
    if (actionView_) titleRow->addWidget(actionView_, 0, Qt::AlignVCenter);
    column->addLayout(titleRow);

    const QFont captionFont = ViewFonts::caption();
    auto* descriptionLabel = ViewLabels::text(description, captionFont, ThemeColor::secondary(), this);
    descriptionLabel->setObjectName(QStringLiteral("stepDescription"));
    descriptionLabel->setWordWrap(true);
    // Two lines as the label lays them out, the second one's descenders
    // included (twice the line spacing falls short of them).
    const QFontMetrics metrics(captionFont);
    // A 4096-pixel square keeps the two sample lines from wrapping, and the "g" supplies the
    // descender.
    const QRect twoLines = metrics.boundingRect(QRect(0, 0, 1 << 12, 1 << 12), 0, QStringLiteral("Xg\nXg"));
    descriptionLabel->setMaximumHeight(twoLines.height());
    descriptionLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    column->addWidget(descriptionLabel);
    row->addLayout(column, 1);
    RoundedBackgroundModifier::tile(12).apply(this);
}

QWidget* SetupStep::makeBadge(int number) {
    auto* badge = ViewLabels::text(QString::number(number), ViewFonts::system(8), ThemeColor::windowBackground(), this);
    badge->setObjectName(QStringLiteral("stepNumber"));
    badge->setFixedSize(16, 16);
    badge->setAlignment(Qt::AlignCenter);
    // A 16-pixel square with an 8-point radius makes the badge a circle, filled with the primary
    // colour under a window-coloured number, with no outline.
    RoundedBackgroundModifier{8, ThemeColor::primary(0), 0, ThemeColor::primary(), false}.apply(badge);
    return badge;
}

}  // namespace brimlet
