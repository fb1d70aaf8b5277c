/*
 * Makes the onboarding buttons. gradient() applies the style, bold label and click action;
 * continueButton() builds on gradient(); backAndContinueFooter() places a Back button and a
 * Continue button in one row.
 */
#include "Views/Onboarding/OnboardingButtons.h"

#include <QHBoxLayout>

#include "Views/Controls/StyledButton.h"
#include "Views/Style/GradientButtonStyle.h"
#include "Views/Style/ViewFonts.h"

namespace brimlet::OnboardingButtons {

StyledButton* gradient(const QString& text, const GradientButtonConfiguration& configuration,
                       std::function<void()> action, QWidget* parent) {
    auto* button = new StyledButton(std::make_shared<GradientButtonStyle>(configuration), parent);
    button->setText(text);
    button->setLabelFont(ViewFonts::body(QFont::Bold));
    button->setLabelSpacing(6);
    // An empty action leaves the button unconnected. Using the button as the context object ends
    // the connection when the button is destroyed.
    if (action) QObject::connect(button, &StyledButton::clicked, button, [action = std::move(action)] { action(); });
    return button;
}

void continueButtonLabel(StyledButton& button) {
    button.setText(QStringLiteral("Continue"));
    button.setLabelFont(ViewFonts::body(QFont::Bold));
    button.setSymbol(QStringLiteral("arrow.right"), 13);
    button.setSymbolTrailing(true);
}

StyledButton* continueButton(std::function<void()> action, QWidget* parent) {
    // Starts with empty text because continueButtonLabel sets the text, font and trailing arrow
    // right after.
    auto* button = gradient(QString(), GradientButtonConfiguration::blue(), std::move(action), parent);
    button->setObjectName(QStringLiteral("continueButton"));
    continueButtonLabel(*button);
    return button;
}

QHBoxLayout* backAndContinueFooter(std::function<void()> onBack, std::function<void()> onNext, int spacing,
                                   QWidget* parent) {
    // The layout is returned without a parent, so the caller must install it; both buttons are
    // parented to `parent`.
    auto* footer = new QHBoxLayout();
    footer->setContentsMargins(16, 0, 16, 16);
    footer->setSpacing(spacing);
    auto* back = gradient(QStringLiteral("Back"), GradientButtonConfiguration::pink(), std::move(onBack), parent);
    back->setObjectName(QStringLiteral("backButton"));
    footer->addWidget(back);
    footer->addStretch(1);
    footer->addWidget(continueButton(std::move(onNext), parent));
    return footer;
}

}  // namespace brimlet::OnboardingButtons
