/*
 * Builds one feature card. From left to right it holds the feature's icon, its name and tool
 * count, a switch, and an info button. The switch shows the value passed in or later given to
 * setFeatureEnabled. Only the switch's user-toggle signal is forwarded to onToggle_. The info
 * button flips showDetails_, creating a popover of the feature's tools on demand. A QPointer
 * tracks the popover, and its closed signal resets the flag when a click outside it closes it.
 */
#include "Views/Onboarding/CleanFeatureCard.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>

#include "Views/Controls/FeatureIcon.h"
#include "Views/Controls/SymbolImage.h"
#include "Views/Controls/ToggleSwitch.h"
#include "Views/Controls/ViewLabels.h"
#include "Views/Models/FeaturePresentation.h"
#include "Views/Models/FeatureToolCatalog.h"
#include "Views/Popover/ToolsDetailsPopover.h"
#include "Views/Style/RoundedBackgroundModifier.h"
#include "Views/Style/ViewFonts.h"
#include "Views/Windows/PopoverWindow.h"

namespace brimlet {

CleanFeatureCard::CleanFeatureCard(BrimletFeature feature, bool isEnabled, std::function<void(bool)> onToggle,
                                   QWidget* parent)
    : QWidget(parent), feature_(feature), isEnabled_(isEnabled), onToggle_(std::move(onToggle)) {
    // Names the card "card:" followed by the feature's display name.
    setObjectName(QStringLiteral("card:") + FeaturePresentation::displayName(feature));
    buildLayout();
    RoundedBackgroundModifier::tile(12).apply(this);
}

void CleanFeatureCard::buildLayout() {
    auto* row = new QHBoxLayout(this);
    // The right margin is 4 + 8 = 12, giving the info button extra room at the card edge.
    row->setContentsMargins(4, 4, 4 + 8, 4);
    row->setSpacing(8);

    auto* icon = new QLabel(this);
    icon->setObjectName(QStringLiteral("featureIcon"));
    icon->setFixedSize(48, 48);
    // Renders the icon at the widget's device pixel ratio so it stays sharp at 48 points.
    icon->setPixmap(FeatureIcon::pixmap(feature_, 48, devicePixelRatioF()));
    row->addWidget(icon, 0, Qt::AlignVCenter);

    auto* texts = new QVBoxLayout();
    texts->setSpacing(2);
    auto* name = ViewLabels::text(FeaturePresentation::displayName(feature_), ViewFonts::body(QFont::DemiBold),
                                  ThemeColor::primary(), this);
    name->setObjectName(QStringLiteral("featureName"));
    // "%lld" matches the long long that toolCount returns. For example, 5 gives "5 tools
    // available".
    auto* count = ViewLabels::text(QString::asprintf("%lld", FeatureToolCatalog::toolCount(feature_)) +
                                       QStringLiteral(" tools available"),
                                   ViewFonts::caption(), ThemeColor::secondary(), this);
    count->setObjectName(QStringLiteral("toolCount"));
    texts->addWidget(name);
    texts->addWidget(count);
    row->addLayout(texts);
    row->addStretch(1);

    switch_ = new ToggleSwitch(this);
    switch_->setObjectName(QStringLiteral("featureSwitch"));
    switch_->setOn(isEnabled_);
    // Only user toggles reach onToggle_, and an empty callback is skipped.
    connect(switch_, &ToggleSwitch::toggledByUser, this, [this](bool on) {
        if (onToggle_) onToggle_(on);
    });
    row->addWidget(switch_, 0, Qt::AlignVCenter);

    infoButton_ = new QToolButton(this);
    infoButton_->setObjectName(QStringLiteral("infoButton"));
    infoButton_->setAutoRaise(true);
    infoButton_->setCursor(Qt::PointingHandCursor);
    infoButton_->setStyleSheet(QStringLiteral("QToolButton { border: none; background: transparent; }"));
    infoButton_->setIconSize(QSize(16, 16));
    infoButton_->setIcon(QIcon(SymbolImage::pixmap(QStringLiteral("info.circle.fill"), 16,
                                                   ThemeColor::primary().resolve(QPalette()), devicePixelRatioF())));
    connect(infoButton_, &QToolButton::clicked, this, &CleanFeatureCard::toggleDetails);
    row->addWidget(infoButton_, 0, Qt::AlignVCenter);
}

// Updates the stored value and the switch without calling onToggle_.
void CleanFeatureCard::setFeatureEnabled(bool isEnabled) {
    isEnabled_ = isEnabled;
    switch_->setOn(isEnabled);
}

void CleanFeatureCard::toggleDetails() { setShowDetails(!showDetails_); }

// Hiding closes any existing popover; the closed handler then clears the flag again. While
// popover_ still points to a window, a show request creates nothing new. The QPointer becomes null
// once the window is destroyed.
void CleanFeatureCard::setShowDetails(bool show) {
    showDetails_ = show;
    if (!show) {
        if (popover_) popover_->close();
        return;
    }
    if (popover_) return;
    popover_ = new PopoverWindow(new ToolsDetailsPopover(feature_), this);
    // Closing the popover (a click outside it) sets the flag back.
    connect(popover_, &PopoverWindow::closed, this, [this] { showDetails_ = false; });
    popover_->showAt(infoButton_, PopoverWindow::Edge::top);
}

}  // namespace brimlet
