/*
 * Stacks the popover's option rows in a fixed order: authorization, launch at login, updates and
 * the welcome screen button. The launch-at-login switch mirrors a defaults key; toggling it writes
 * the key and configures the login item. Each show first makes the key and the switch follow the
 * login item's actual registration, then, if `animated_` is set, fades the rows in with staggered
 * delays. playEntrance rebuilds its animations each time, discarding the previous ones.
 */
#include "Views/Popover/MoreOptionsView.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QPauseAnimation>
#include <QPropertyAnimation>
#include <QSequentialAnimationGroup>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <nlohmann/json.hpp>

#include "Platform/Defaults/UserDefaults.h"
#include "Platform/Logging/ComponentLogger.h"
#include "Views/Controls/MiniSwitch.h"
#include "Views/Controls/SymbolLabel.h"
#include "Views/Controls/ThemedLabel.h"
#include "Views/Popover/ActionBarView.h"
#include "Views/Popover/AuthorizationView.h"
#include "Views/Popover/CheckForUpdatesView.h"
#include "Views/Style/RoundedBackgroundModifier.h"
#include "Views/Style/SolidButtonConfiguration.h"
#include "Views/Style/SolidButtonStyle.h"
#include "Views/Style/SpringEasing.h"
#include "Views/Style/ViewFonts.h"

namespace brimlet {
namespace {

// One delay per row, by position in `rows_`: the fourth row waits 200 ms. The array has exactly
// four entries, matching the four rows.
constexpr int rowDelaysMilliseconds[] = {50, 100, 150, 200};

std::shared_ptr<const ButtonStyle> plainStyle() {
    return std::make_shared<SolidButtonStyle>(SolidButtonConfiguration::plain());
}

}  // namespace

MoreOptionsView::MoreOptionsView(Environment environment, QWidget* parent)
    : QWidget(parent), defaults_(environment.defaults), loginItem_(std::move(environment.loginItem)),
      authorization_(new AuthorizationView(environment.authorizationStore, environment.privacyDatabasePath,
                                           std::move(environment.showFullDiskAccessHelp))),
      updates_(new CheckForUpdatesView(std::move(environment.updates), true, plainStyle())),
      welcome_(makeWelcomeScreenButton(std::move(environment.showWelcomeScreen))) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    // This order sets both the on-screen order and each row's entrance delay. makeLaunchAtLoginRow
    // also creates `switch_`.
    rows_ = {authorization_, makeLaunchAtLoginRow(), updates_, welcome_};
    for (QWidget* row : rows_) column->addWidget(row);
}

QWidget* MoreOptionsView::makeLaunchAtLoginRow() {
    // Built without a parent; adding it to the column reparents it to this view.
    auto* row = new QWidget();
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->setSpacing(8);
    layout->addWidget(new SymbolLabel(QStringLiteral("power"), 16, ThemeColor::primary()));
    layout->addWidget(new ThemedLabel(QStringLiteral("Launch at Login"), ViewFonts::body()));
    layout->addStretch(1);
    switch_ = new MiniSwitch();
    switch_->setAccessibleName(QString());
    // Starts from the stored flag; the next show brings it in line with the login item.
    switch_->setChecked(launchAtLogin());
    layout->addWidget(switch_);
    RoundedBackgroundModifier::tile(12).apply(row);
    // Not blocked here, so any setChecked made outside a QSignalBlocker writes the defaults and
    // reconfigures the login item.
    connect(switch_, &QAbstractButton::toggled, this, &MoreOptionsView::launchAtLoginToggled);
    return row;
}

StyledRowButton* MoreOptionsView::makeWelcomeScreenButton(std::function<void()> showWelcomeScreen) {
    auto* button = new StyledRowButton(plainStyle());
    button->addItem(new SymbolLabel(QStringLiteral("hand.wave"), 16, ThemeColor::primary()));
    auto* titles = new QWidget();
    auto* stack = new QVBoxLayout(titles);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);
    stack->addWidget(new ThemedLabel(QStringLiteral("Show Welcome Screen"), ViewFonts::body()));
    button->addItem(titles);
    button->addStretch();
    button->addItem(new SymbolLabel(QStringLiteral("checkmark.seal.fill"), 16, ThemeColor::primary()));
    button->setObjectName(QStringLiteral("welcomeScreenButton"));
    // The callback moves into the lambda; an empty one makes the click do nothing.
    connect(button, &StyledRowButton::clicked, this, [showWelcomeScreen = std::move(showWelcomeScreen)] {
        if (showWelcomeScreen) showWelcomeScreen();
    });
    return button;
}

bool MoreOptionsView::launchAtLogin() const { return defaults_.boolForKey(launchAtLoginKey); }

void MoreOptionsView::launchAtLoginToggled(bool enabled) {
    // The stored value is written before the login item is configured.
    defaults_.set(launchAtLoginKey, enabled);
    ActionBarView::configureLaunchAtLogin(loginItem_, enabled);
}

void MoreOptionsView::reconcileLaunchAtLogin() {
    // The login item's registration wins. If the defaults say on but nothing is registered, "off"
    // is logged and false is stored.
    const bool registered = loginItem_.isRegistered();
    if (registered != launchAtLogin()) {
        ComponentLogger::shared<"ActionBarView">().info(std::string("Launch at login follows the autostart entry: ") +
                                                        (registered ? "on" : "off"));
        defaults_.set(launchAtLoginKey, registered);
    }
    // Blocked so syncing the switch does not call launchAtLoginToggled and reconfigure the login
    // item.
    QSignalBlocker blocker(switch_);
    switch_->setChecked(registered);
}

void MoreOptionsView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    reconcileLaunchAtLogin();
    appearAnimation_ = true;
    // `appearAnimation_` is set on every show, but the fade plays only when `animated_` is true.
    if (animated_) playEntrance();
}

void MoreOptionsView::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    appearAnimation_ = false;
}

void MoreOptionsView::playEntrance() {
    // Earlier groups are stopped and deleted before new ones are built, so a quick re-show never
    // leaves two fades on one row.
    for (QAbstractAnimation* animation : entrance_) animation->stop();
    qDeleteAll(entrance_);
    entrance_.clear();
    for (qsizetype i = 0; i < rows_.size(); ++i) {
        QWidget* row = rows_[i];
        // A new effect at 0 replaces any effect the row still has, so every row starts hidden.
        auto* fade = new QGraphicsOpacityEffect(row);
        fade->setOpacity(0);
        row->setGraphicsEffect(fade);
        auto* group = new QSequentialAnimationGroup(this);
        group->addPause(rowDelaysMilliseconds[i]);
        // Created without a parent; addAnimation gives the group ownership.
        auto* opacity = new QPropertyAnimation(fade, "opacity");
        opacity->setDuration(SpringEasing::rowDurationMilliseconds);
        opacity->setStartValue(0.0);
        opacity->setEndValue(1.0);
        opacity->setEasingCurve(SpringEasing::rowEntrance());
        group->addAnimation(opacity);
        // Drawn without the effect once in: text stays crisp.
        connect(group, &QAbstractAnimation::finished, row, [row] { row->setGraphicsEffect(nullptr); });
        entrance_.append(group);
        // Every group starts at once; only its leading pause staggers the rows.
        group->start();
    }
}

}  // namespace brimlet
