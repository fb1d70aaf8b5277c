/*
 * Lays out the 240-pixel-wide "all set" content: a headline with an emoji, a line saying Brimlet
 * is in the menu bar, a row with the menu bar icon set between two caption texts, and a centred
 * "Got It" button that carries the given callback.
 */
#include "Views/Windows/MenuBarLocationReminderView.h"

#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QVBoxLayout>

#include "Platform/Desktop/ShellResources.h"
#include "Views/Controls/StyledButton.h"
#include "Views/Controls/ViewLabels.h"
#include "Views/Onboarding/OnboardingButtons.h"
#include "Views/Style/EmojiFallback.h"
#include "Views/Style/ViewFonts.h"

namespace brimlet {

MenuBarLocationReminderView::MenuBarLocationReminderView(std::function<void()> onContinue, QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("MenuBarLocationReminderView"));
    setFixedWidth(240);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(16);
    column->addWidget(EmojiFallback::partyText(QStringLiteral("You're All Set! 🎉"), ViewFonts::headline(QFont::Bold),
                                               ThemeColor::primary(), Qt::AlignLeft | Qt::AlignVCenter, this));
    auto* find = ViewLabels::text(QStringLiteral("Find Brimlet in your menu bar"), ViewFonts::subheadline(),
                                  ThemeColor::primary(), this);
    find->setAlignment(Qt::AlignHCenter);
    column->addWidget(find);
    auto* row = new QHBoxLayout();
    row->setSpacing(4);
    // The stretches at both ends centre the text-icon-text row within the fixed width.
    row->addStretch(1);
    row->addWidget(ViewLabels::text(QStringLiteral("Click the"), ViewFonts::caption(), ThemeColor::secondary(), this));
    // The shell resources are loaded here because the :/shell/Menubar.svg resource is read on the
    // next lines.
    ShellResources::ensureLoaded();
    auto* image = new QLabel(this);
    // The 16 x 16 pixmap is rendered at the widget's device pixel ratio, so the icon is drawn at
    // the screen's density instead of being scaled up.
    image->setPixmap(QIcon(QStringLiteral(":/shell/Menubar.svg")).pixmap(QSize(16, 16), devicePixelRatioF()));
    row->addWidget(image);
    row->addWidget(ViewLabels::text(QStringLiteral("icon to access Brimlet"), ViewFonts::caption(),
                                    ThemeColor::secondary(), this));
    row->addStretch(1);
    column->addLayout(row);
    // onContinue is moved into the button, and the view keeps no copy of it.
    auto* gotIt = OnboardingButtons::gradient(QStringLiteral("Got It"), GradientButtonConfiguration::blueAlternate(),
                                              std::move(onContinue), this);
    gotIt->setObjectName(QStringLiteral("gotItButton"));
    column->addWidget(gotIt, 0, Qt::AlignHCenter);
}

}  // namespace brimlet
