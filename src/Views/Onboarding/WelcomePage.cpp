/*
 * Builds the welcome screen: the logo, a centred title and two-line subtitle, and a Begin Setup
 * button that calls onNext. Equal stretches above the logo, between the titles and the button, and
 * below the button keep the content spread evenly as the page's height changes.
 */
#include "Views/Onboarding/WelcomePage.h"

#include <QLabel>
#include <QVBoxLayout>

#include "Views/Controls/StyledButton.h"
#include "Views/Controls/ViewLabels.h"
#include "Views/Onboarding/OnboardingButtons.h"
#include "Views/Onboarding/OnboardingLogo.h"
#include "Views/Style/ViewFonts.h"

namespace brimlet {

WelcomePage::WelcomePage(std::function<void()> onNext, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("WelcomePage"));
    auto* column = new QVBoxLayout(this);
    column->setSpacing(24);
    column->addStretch(1);
    column->addWidget(new OnboardingLogo(24, false, this), 0, Qt::AlignHCenter);
    auto* title = ViewLabels::text(QStringLiteral("Welcome to Brimlet"), ViewFonts::largeTitle(QFont::Bold),
                                   ThemeColor::primary(), this);
    auto* subtitle = ViewLabels::text(
        QStringLiteral("Transform your AI conversations with\nthe power of your Apple ecosystem"), ViewFonts::title3(),
        ThemeColor::secondary(), this);
    // Centring is set on the labels themselves because the titles layout adds them without an
    // alignment.
    for (auto* label : {title, subtitle}) label->setAlignment(Qt::AlignHCenter);
    auto* titles = new QVBoxLayout();
    titles->setSpacing(12);
    titles->addWidget(title);
    titles->addWidget(subtitle);
    column->addLayout(titles);
    column->addStretch(1);
    auto* begin = OnboardingButtons::gradient(QStringLiteral("Begin Setup"), GradientButtonConfiguration::blue(),
                                              std::move(onNext), this);
    begin->setObjectName(QStringLiteral("beginSetupButton"));
    begin->setSymbol(QStringLiteral("arrow.right"), 13);
    // The arrow goes after the text instead of before it.
    begin->setSymbolTrailing(true);
    column->addWidget(begin, 0, Qt::AlignHCenter);
    column->addStretch(1);
}

}  // namespace brimlet
