/*
 * Builds a centred two-line header in a vertical column: a large bold title over a word-wrapped
 * secondary subtitle. Only the subtitle label is kept as a member, so setSubtitle can change that
 * line later while the title stays as constructed.
 */
#include "Views/Onboarding/OnboardingPageHeader.h"

#include <QLabel>
#include <QVBoxLayout>

#include "Views/Controls/ViewLabels.h"
#include "Views/Style/ViewFonts.h"

namespace brimlet {

OnboardingPageHeader::OnboardingPageHeader(const QString& title, const QString& subtitle, QWidget* parent)
    : QWidget(parent) {
    auto* column = new QVBoxLayout(this);
    // Zero side margins let the centring use the full width of the page.
    column->setContentsMargins(0, 24, 0, 12);
    column->setSpacing(12);
    auto* titleLabel = ViewLabels::text(title, ViewFonts::largeTitle(QFont::Bold), ThemeColor::primary(), this);
    titleLabel->setObjectName(QStringLiteral("pageTitle"));
    subtitle_ = ViewLabels::text(subtitle, ViewFonts::body(), ThemeColor::secondary(), this);
    subtitle_->setObjectName(QStringLiteral("pageSubtitle"));
    subtitle_->setWordWrap(true);
    for (QLabel* label : {titleLabel, subtitle_}) {
        label->setAlignment(Qt::AlignHCenter);
        column->addWidget(label);
    }
}

void OnboardingPageHeader::setSubtitle(const QString& subtitle) { subtitle_->setText(subtitle); }

}  // namespace brimlet
