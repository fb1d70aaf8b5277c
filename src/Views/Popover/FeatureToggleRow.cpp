/*
 * Builds one feature row: an icon, the feature's name and description, an info button and a
 * switch. The switch never keeps the user's click: it flips itself back and passes the new value
 * to the `onToggle` callback, so the shown state changes only when the owner later calls
 * setFeatureEnabled. The info button runs toggleDetails, which alternately opens a PopoverWindow
 * holding an MCPToolsPopover above the button and closes it. The popover's closed signal clears
 * `showDetails_`, so the next click opens it again.
 */
#include "Views/Popover/FeatureToggleRow.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "Views/Controls/FeatureIcon.h"
#include "Views/Controls/MiniSwitch.h"
#include "Views/Controls/StyledButton.h"
#include "Views/Controls/ViewLabels.h"
#include "Views/Models/FeaturePresentation.h"
#include "Views/Popover/MCPToolsPopover.h"
#include "Views/Style/RoundedBackgroundModifier.h"
#include "Views/Style/SolidButtonConfiguration.h"
#include "Views/Style/SolidButtonStyle.h"
#include "Views/Style/ViewFonts.h"
#include "Views/Windows/PopoverWindow.h"

namespace brimlet {

FeatureToggleRow::FeatureToggleRow(BrimletFeature feature, bool isEnabled, std::function<void(bool)> onToggle,
                                   QWidget* parent)
    : QWidget(parent), feature_(feature), onToggle_(std::move(onToggle)) {
    // The object name is a fixed prefix plus the feature's raw value, so each feature's row can be
    // looked up by name.
    setObjectName(QStringLiteral("featureRow:") + QString::fromStdString(std::string(rawValue(feature))));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 12, 12, 12);
    auto* icon = new QLabel(this);
    icon->setFixedSize(48, 48);
    // The pixmap is rendered once, at 48 logical pixels times the current device pixel ratio; it
    // is not redrawn later.
    icon->setPixmap(FeatureIcon::pixmap(feature, 48, devicePixelRatioF()));
    row->addWidget(icon);

    auto* texts = new QVBoxLayout();
    texts->setSpacing(2);
    texts->addWidget(ViewLabels::text(FeaturePresentation::displayName(feature), ViewFonts::body(QFont::DemiBold),
                                      ThemeColor::primary(), this));
    texts->addWidget(ViewLabels::text(FeaturePresentation::featureDescription(feature), ViewFonts::caption(),
                                      ThemeColor::secondary(), this));
    // Stretch factor 1 gives the text column all spare width, which pushes the info button and the
    // switch to the trailing edge.
    row->addLayout(texts, 1);

    SolidButtonConfiguration plain = SolidButtonConfiguration::plain();
    plain.horizontalPadding = 2;
    plain.verticalPadding = 2;
    plain.borderWidth = 0;
    // Alpha 0 makes the button background fully transparent, so only the symbol is drawn.
    plain.backgroundColor = ThemeColor(QColor(0, 0, 0, 0));
    auto* info = new StyledButton(std::make_shared<SolidButtonStyle>(plain), this);
    info->setObjectName(QStringLiteral("infoButton"));
    info->setSymbol(QStringLiteral("info.circle.fill"), 16);
    connect(info, &StyledButton::clicked, this, &FeatureToggleRow::toggleDetails);
    infoButton_ = info;
    row->addWidget(info);

    switch_ = new MiniSwitch(this);
    switch_->setObjectName(QStringLiteral("featureSwitch"));
    switch_->setChecked(isEnabled);
    connect(switch_, &QAbstractButton::toggled, this, [this](bool on) {
        // The row shows the page's set, not the click: put the switch back
        // until the page redraws it from the updated set.
        {
            // Without the blocker, setChecked(!on) would emit toggled again, re-enter this lambda
            // and report the opposite value to `onToggle_`.
            QSignalBlocker blocker(switch_);
            switch_->setChecked(!on);
        }
        // An empty callback is skipped. The revert comes first, so a callback that calls
        // setFeatureEnabled synchronously decides the final state.
        if (onToggle_) onToggle_(on);
    });
    row->addWidget(switch_);
    RoundedBackgroundModifier{12, ThemeColor::primary(0.1), 1, ThemeColor::windowBackground(0.8), false}.apply(this);
}

// Reflects the value last set by the constructor or setFeatureEnabled, not the user's latest
// click, because clicks are reverted.
bool FeatureToggleRow::isEnabled() const { return switch_->isChecked(); }

void FeatureToggleRow::setFeatureEnabled(bool enabled) {
    // Blocking signals keeps this programmatic update from reaching `onToggle_`.
    QSignalBlocker blocker(switch_);
    switch_->setChecked(enabled);
}

void FeatureToggleRow::toggleDetails() {
    // The flag flips first. On closing, the QPointer is null if the window is already gone, so the
    // close call is skipped.
    showDetails_ = !showDetails_;
    if (!showDetails_) {
        if (details_) details_->close();
        return;
    }
    // Each opening creates a new window parented to this row.
    details_ = new PopoverWindow(new MCPToolsPopover(feature_), this);
    // Resetting the flag when the window closes by other means makes the next click open it rather
    // than try to close it.
    connect(details_, &PopoverWindow::closed, this, [this] { showDetails_ = false; });
    details_->showAt(infoButton_, PopoverWindow::Edge::top);
}

}  // namespace brimlet
