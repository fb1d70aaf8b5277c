#pragma once

#include <functional>

#include <QString>

#include "Views/Style/GradientButtonConfiguration.h"

class QHBoxLayout;
class QWidget;

namespace brimlet {

class StyledButton;

// The buttons of the onboarding pages: gradient buttons with a bold label,
// and the label every "Continue" button carries.
namespace OnboardingButtons {

StyledButton* gradient(const QString& text, const GradientButtonConfiguration& configuration,
                       std::function<void()> action, QWidget* parent = nullptr);

// "Continue" in bold followed by the symbol "arrow.right".
void continueButtonLabel(StyledButton& button);

// A blue Continue button running `action`.
StyledButton* continueButton(std::function<void()> action, QWidget* parent = nullptr);

// A page's footer: a pink "Back" button (object name "backButton") at the
// leading edge and the Continue button at the trailing edge.
QHBoxLayout* backAndContinueFooter(std::function<void()> onBack, std::function<void()> onNext, int spacing,
                                   QWidget* parent);

}  // namespace OnboardingButtons
}  // namespace brimlet
