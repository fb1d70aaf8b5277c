/*
 * Builds the last onboarding page: a logo, a title, a two-line message, and a green gradient
 * button with a trailing sparkles symbol. Stretches above and below keep the content centred
 * vertically. Pressing the button ends onboarding through showMenuBarReminder. If a reminder
 * callback was given, it receives onFinish_ and calling it is left to the reminder. Otherwise
 * onFinish_ runs directly.
 */
#include "Views/Onboarding/CompletionPage.h"

#include <QLabel>
#include <QVBoxLayout>

#include "Views/Controls/StyledButton.h"
#include "Views/Controls/ViewLabels.h"
#include "Views/Onboarding/OnboardingButtons.h"
#include "Views/Onboarding/OnboardingLogo.h"
#include "Views/Style/EmojiFallback.h"
#include "Views/Style/ViewFonts.h"

namespace brimlet {

CompletionPage::CompletionPage(std::function<void()> onFinish, ShowMenuBarReminder reminder,
                               QWidget* parent)
    : QWidget(parent), onFinish_(std::move(onFinish)), showMenuBarReminder_(std::move(reminder)) {
    setObjectName(QStringLiteral("CompletionPage"));
    auto* column = new QVBoxLayout(this);
    column->setSpacing(30);
    column->addStretch(1);
    auto* content = new QVBoxLayout();
    content->setSpacing(24);
    content->addWidget(new OnboardingLogo(26, true, this), 0, Qt::AlignHCenter);
    // The title goes through EmojiFallback::partyText instead of a plain label because it begins
    // with an emoji.
    QWidget* title = EmojiFallback::partyText(QStringLiteral("🎉 You're All Set!"), ViewFonts::largeTitle(QFont::Bold),
                                              ThemeColor::primary(), Qt::AlignHCenter, this);
    auto* text = ViewLabels::text(QStringLiteral("Brimlet is now your bridge between AI and Apple.\n"
                                                 "Get ready to experience magic at your fingertips!"),
                                  ViewFonts::body(), ThemeColor::secondary(), this);
    text->setAlignment(Qt::AlignHCenter);
    auto* titles = new QVBoxLayout();
    titles->setSpacing(12);
    titles->addWidget(title);
    titles->addWidget(text);
    content->addLayout(titles);
    column->addLayout(content);
    column->addStretch(1);
    auto* magic = OnboardingButtons::gradient(QStringLiteral("Let's Create Magic"), GradientButtonConfiguration::green(),
                                              [this] { showMenuBarReminder(); }, this);
    magic->setObjectName(QStringLiteral("createMagicButton"));
    magic->setSymbol(QStringLiteral("sparkles"), 13);
    magic->setSymbolTrailing(true);
    column->addWidget(magic, 0, Qt::AlignHCenter);
    column->addStretch(1);
}

// If neither callback is set, pressing the button does nothing.
void CompletionPage::showMenuBarReminder() {
    if (showMenuBarReminder_) showMenuBarReminder_(onFinish_);
    else if (onFinish_) onFinish_();
}

}  // namespace brimlet
